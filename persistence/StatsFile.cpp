// The stats file: the lifetime store read once at load and written whole at every save.
#include <exception>
#include <stdexcept>

#include "Halvaren.h"
#include "persistence/FileAccess.h"
#include "persistence/StatsText.h"
#include "stats/NumberText.h"

namespace {

const std::string kLoadErrorPrefix =
    "Error deserializing persistent data from file. Resetting stats. Error: ";
const std::string kSaveErrorPrefix = "Error saving persistent data to file. Error: ";

enum class EmptyStore { kSkipWrite, kWriteEmptyFile };

std::filesystem::path WithSuffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

// A file that no longer converts may still hold bests worth recovering by hand; the next save
// will replace it, so its bytes are kept beside it first.
void KeepUnreadableFile(Halvaren& plugin, const std::string& bytes) {
    const std::string kept_name = plugin.stats_file_path + ".bad";
    const FileReplaceResult kept =
        ReplaceFileContents(WithSuffix(plugin.stats_file, ".bad"), bytes);
    if (kept.ok()) {
        plugin.cvar_manager->log("Unreadable stats file kept as: " + kept_name);
    } else {
        plugin.cvar_manager->log("Could not keep unreadable stats file as: " + kept_name +
                                 ". Error: " + kept.message);
    }
}

void LoadText(Halvaren& plugin, const std::string& text) {
    try {
        plugin.lifetime_store = DeserializePersistentStats(text);
        const auto packs = static_cast<std::int64_t>(plugin.lifetime_store.size());
        plugin.cvar_manager->log(
            (TextBuilder() << "Loaded persistent stats for " << packs << " packs from file.")
                .str());
    } catch (const std::logic_error& error) {  // the text did not convert
        plugin.cvar_manager->log(kLoadErrorPrefix + error.what());
        plugin.lifetime_store.clear();
        KeepUnreadableFile(plugin, text);
    } catch (const std::exception& error) {
        plugin.cvar_manager->log(kLoadErrorPrefix + error.what());
        plugin.lifetime_store.clear();
    }
}

void Save(Halvaren& plugin, EmptyStore empty_store) {
    if (plugin.lifetime_store.empty() && empty_store == EmptyStore::kSkipWrite) {
        plugin.cvar_manager->log("No data to save. Skipping file write.");
        return;
    }
    try {
        const FileReplaceResult result = ReplaceFileContents(
            plugin.stats_file, plugin.stats_text_cache.Serialize(plugin.lifetime_store));
        if (result.ok()) {
            plugin.cvar_manager->log("Saved persistent stats to dedicated file.");
        } else if (result.failure == FileReplaceResult::Failure::kCreate) {
            plugin.cvar_manager->log("Error: Could not open persistence file for writing.");
        } else {
            plugin.cvar_manager->log(kSaveErrorPrefix + result.message);
        }
    } catch (const std::exception& error) {
        plugin.cvar_manager->log(kSaveErrorPrefix + error.what());
    }
}

}  // namespace

void Halvaren::LoadPersistentStats() {
    const std::optional<std::string> text = ReadWholeFile(stats_file);
    if (!text) {
        lifetime_store.clear();
        cvar_manager->log(
            "Persistence file does not exist or could not be opened. Starting fresh.");
        return;
    }
    cvar_manager->log("Persistence file successfully opened and read.");
    if (text->empty()) {
        lifetime_store.clear();
        cvar_manager->log("Persistence file was empty.");
        return;
    }
    LoadText(*this, *text);
}

void Halvaren::SavePersistentStats() {
    Save(*this, EmptyStore::kSkipWrite);
}

void Halvaren::SavePersistentStatsEvenIfEmpty() {
    Save(*this, EmptyStore::kWriteEmptyFile);
}
