// The stats file: the lifetime store read once at load and written whole at every save. A save
// never replaces a file whose bests it has not read: a file that could not be read stays as it
// is until a later save reads it, and what the load skipped or could not convert is kept aside
// first.
#include <exception>
#include <stdexcept>
#include <vector>

#include "Halvaren.h"
#include "persistence/FileAccess.h"
#include "persistence/NumberText.h"
#include "persistence/PlatformFiles.h"
#include "persistence/StatsText.h"
#include "stats/LifetimeBest.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kLoadErrorPrefix =
    "Error deserializing persistent data from file. Resetting stats. Error: ";
const std::string kSaveErrorPrefix = "Error saving persistent data to file. Error: ";
const std::string kKeptSuffix = ".bad";
const std::string kBeforeResetSuffix = ".before-reset";

enum class SaveKind { kSkipEmptyStore, kAfterLifetimeReset };

// A file beside the stats file as the log names it: the logged path and the file's suffix.
std::string LoggedName(const Halvaren& plugin, const std::filesystem::path& file) {
    const auto& base = plugin.stats_file.native();
    const auto& name = file.native();
    if (name.size() > base.size() && name.compare(0, base.size(), base) == 0) {
        std::string suffix;
        for (auto c = name.begin() + base.size(); c != name.end(); ++c) {
            suffix.push_back(static_cast<char>(*c));  // our suffixes are ASCII
        }
        return plugin.stats_file_path + suffix;
    }
    return file.string();
}

void Log(Halvaren& plugin, const Lines& lines) {
    for (const std::string& line : lines) plugin.Log(line);
}

void LogRefusedSave(Halvaren& plugin) {
    plugin.Log("Stats file not saved: it could not be read, so it is left as it is: " +
               plugin.stats_file_path);
}

// A file that no longer converts may still hold bests worth recovering by hand; the next save
// will replace it, so its bytes are kept beside it first. When they cannot be, it stays.
void KeepUnreadableFile(Halvaren& plugin, const std::string& bytes, Lines& lines) {
    const FileWriteResult kept = KeepCopyBeside(plugin.stats_file, kKeptSuffix, bytes);
    if (kept.ok()) {
        lines.push_back("Unreadable stats file kept as: " + LoggedName(plugin, kept.file));
    } else {
        lines.push_back("Could not keep unreadable stats file as: " +
                        LoggedName(plugin, kept.file) + ". Error: " + kept.message);
        plugin.stats_file_state.unreadable = true;
    }
}

// One line for each record of the older format that a reading took.
void AddLegacyRecordLines(const StatsTextNotes& notes, Lines& lines) {
    for (std::size_t i = 0; i < notes.legacy_records; ++i)
        lines.push_back(
            "Deserialized legacy 6-segment data. Assuming lifetime_attempts_at_best = 10.");
}

// The file's text into `store`, with the lines a load logs after opening it.
void LoadText(Halvaren& plugin, const std::string& text, LifetimeStore& store, Lines& lines) {
    StatsFileState& state = plugin.stats_file_state;
    if (text.empty()) {
        store.clear();
        lines.push_back("Persistence file was empty.");
        return;
    }
    StatsTextNotes notes;
    try {
        store = DeserializePersistentStats(text, &notes);
        AddLegacyRecordLines(notes, lines);
        const auto packs = static_cast<std::int64_t>(store.size());
        lines.push_back(
            (TextBuilder() << "Loaded persistent stats for " << packs << " packs from file.")
                .str());
        state.skipped_segments = notes.skipped_segments;
        state.skipped_text = notes.skipped_segments > 0 ? text : std::string();
    } catch (const std::logic_error& error) {  // the text did not convert
        AddLegacyRecordLines(notes, lines);
        lines.push_back(kLoadErrorPrefix + error.what());
        store.clear();
        KeepUnreadableFile(plugin, text, lines);
    } catch (const std::exception& error) {  // out of memory: the file was not read
        AddLegacyRecordLines(notes, lines);
        lines.push_back(kLoadErrorPrefix + error.what());
        store.clear();
        state.unreadable = true;
    }
}

// Bests the session made while the file could not be read join the ones the file holds, as if
// played after them; the session table shows the joined bests and keeps its runs.
void JoinLoadedBests(Halvaren& plugin, const LifetimeStore& loaded) {
    StatsFileState& state = plugin.stats_file_state;
    for (const auto& [pack, shots] : loaded) {
        if (state.reset_packs.count(pack) > 0) continue;
        ShotTable& joined = plugin.lifetime_store[pack];
        for (const auto& [shot, stored] : shots) {
            const auto played = joined.find(shot);
            if (played == joined.end()) {
                joined.emplace(shot, stored);
            } else {
                played->second = MergeLifetimeBests(stored, played->second);
            }
        }
    }
    state.reset_packs.clear();
    const auto active = plugin.lifetime_store.find(plugin.active_pack);
    if (active == plugin.lifetime_store.end()) return;
    for (auto& [shot, record] : plugin.session_table) {
        const auto joined = active->second.find(shot);
        if (joined == active->second.end()) continue;
        const ShotStats run = record;
        record = joined->second;
        record.attempts = run.attempts;
        record.successes = run.successes;
        record.total_boost = run.total_boost;
        record.success_boost = run.success_boost;
        record.min_boost = run.min_boost;
    }
}

// After a load that could not read the file, every save reads it again first; once it reads,
// the save goes on as after a normal load, with this session's bests joined in. Lines of a
// read that still fails stay unlogged: the save's one refusal line says it.
bool MayReplaceFile(Halvaren& plugin) {
    StatsFileState& state = plugin.stats_file_state;
    if (!state.unreadable) return true;
    const FileReadResult read = ReadWholeFile(plugin.stats_file);
    if (read.outcome == FileReadResult::Outcome::kUnreadable) return false;
    state.unreadable = false;
    if (read.outcome == FileReadResult::Outcome::kMissing) {
        state.reset_packs.clear();
        return true;
    }
    Lines lines = {"Persistence file successfully opened and read."};
    LifetimeStore loaded;
    LoadText(plugin, read.bytes, loaded, lines);
    if (state.unreadable) return false;
    Log(plugin, lines);
    JoinLoadedBests(plugin, loaded);
    return true;
}

// Segments the load skipped would be erased by the save: their file is kept aside once.
bool KeepSkippedSegments(Halvaren& plugin) {
    StatsFileState& state = plugin.stats_file_state;
    if (state.skipped_segments == 0) return true;
    const FileWriteResult kept = KeepCopyBeside(plugin.stats_file, kKeptSuffix, state.skipped_text);
    if (!kept.ok()) {
        plugin.Log("Could not keep the stats file with unreadable segments as: " +
                   LoggedName(plugin, kept.file) + ". Error: " + kept.message);
        state.unreadable = true;
        return false;
    }
    plugin.Log(
        (TextBuilder() << "Stats file had " << static_cast<std::int64_t>(state.skipped_segments)
                       << " unreadable segments; it is kept as: " << LoggedName(plugin, kept.file))
            .str());
    state.skipped_segments = 0;
    state.skipped_text = std::string();
    return true;
}

// One generation, so that a reset clicked by mistake can be undone by hand.
bool KeepFileBeforeReset(Halvaren& plugin) {
    const FileReadResult read = ReadWholeFile(plugin.stats_file);
    if (read.outcome == FileReadResult::Outcome::kMissing) return true;
    if (read.outcome == FileReadResult::Outcome::kUnreadable) {
        plugin.stats_file_state.unreadable = true;
        return false;
    }
    std::filesystem::path copy = ResolveSymbolicLinks(plugin.stats_file);
    copy += kBeforeResetSuffix;
    const FileWriteResult kept = ReplaceFileContents(copy, read.bytes);
    if (kept.ok()) {
        plugin.Log("Stats file before the lifetime reset kept as: " + LoggedName(plugin, copy));
    } else {
        plugin.Log("Could not keep the stats file before the lifetime reset as: " +
                   LoggedName(plugin, copy) + ". Error: " + kept.message);
    }
    return true;
}

void LogReplaceFailure(Halvaren& plugin, const FileWriteResult& result) {
    if (result.failure == FileWriteResult::Failure::kCreate) {
        plugin.Log("Error: Could not open persistence file for writing.");
        plugin.Log("Could not create temporary file: " + LoggedName(plugin, result.file) +
                   ". Error: " + result.message);
    } else {
        plugin.Log(kSaveErrorPrefix + result.message);
    }
}

void Save(Halvaren& plugin, SaveKind kind) {
    if (plugin.lifetime_store.empty() && kind == SaveKind::kSkipEmptyStore) {
        plugin.Log("No data to save. Skipping file write.");
        return;
    }
    try {
        if (!MayReplaceFile(plugin) || !KeepSkippedSegments(plugin) ||
            (kind == SaveKind::kAfterLifetimeReset && !KeepFileBeforeReset(plugin))) {
            LogRefusedSave(plugin);
            return;
        }
        const FileWriteResult result = ReplaceFileContents(
            plugin.stats_file, plugin.stats_text_cache.Serialize(plugin.lifetime_store));
        if (result.ok()) {
            plugin.Log("Saved persistent stats to dedicated file.");
        } else {
            LogReplaceFailure(plugin, result);
        }
    } catch (const std::exception& error) {
        plugin.Log(kSaveErrorPrefix + error.what());
    }
}

}  // namespace

void Halvaren::LoadPersistentStats() {
    RemoveLeftoverTemporaryFiles(stats_file);
    stats_file_state = StatsFileState();
    const FileReadResult read = ReadWholeFile(stats_file);
    if (read.outcome != FileReadResult::Outcome::kRead) {
        lifetime_store.clear();
        Log("Persistence file does not exist or could not be opened. Starting fresh.");
        if (read.outcome == FileReadResult::Outcome::kUnreadable) {
            stats_file_state.unreadable = true;
            Log("Persistence file could not be read, so no save will replace it: " +
                stats_file_path + ". Error: " + read.message);
        }
        return;
    }
    Log("Persistence file successfully opened and read.");
    Lines lines;
    LoadText(*this, read.bytes, lifetime_store, lines);
    ::Log(*this, lines);
}

void Halvaren::SavePersistentStats() {
    Save(*this, SaveKind::kSkipEmptyStore);
}

void Halvaren::SaveAfterLifetimeReset(const std::string& pack) {
    if (stats_file_state.unreadable) stats_file_state.reset_packs.insert(pack);
    Save(*this, SaveKind::kAfterLifetimeReset);
}
