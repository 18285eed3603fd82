// The plugin's side of the stats file: StatsFileStore does the disk work, the plugin logs its
// lines and takes in the bests a save read back from the file.
#include <memory>

#include "Halvaren.h"
#include "persistence/StatsFileStore.h"
#include "stats/LifetimeBest.h"
#include "stats/ShotRules.h"

namespace {

// Made at the first load or save, and again when the plugin's file changes.
StatsFileStore& FileStore(Halvaren& plugin) {
    if (!plugin.stats_file_store || plugin.stats_file_store->file() != plugin.stats_file) {
        plugin.stats_file_store =
            std::make_unique<StatsFileStore>(plugin.stats_file, plugin.stats_file_path);
    }
    return *plugin.stats_file_store;
}

void Log(Halvaren& plugin, const LogLines& lines) {
    for (const std::string& line : lines) plugin.cvar_manager->log(line);
}

// The file's bests join the session's as if played before them; the session table shows the
// joined bests and keeps its runs, a run cleared and not yet committed included.
void JoinFileBests(Halvaren& plugin, const LifetimeStore& file_bests) {
    if (file_bests.empty()) return;
    JoinStoredBests(plugin.lifetime_store, file_bests);
    const auto active = plugin.lifetime_store.find(plugin.active_pack);
    if (active == plugin.lifetime_store.end()) return;
    for (auto& [shot, record] : plugin.session_table) {
        const auto joined = active->second.find(shot);
        if (joined != active->second.end()) record = WithRunOf(joined->second, record);
    }
}

void TakeSaved(Halvaren& plugin, const StatsFileStore::Saved& saved) {
    Log(plugin, saved.lines);
    JoinFileBests(plugin, saved.joined);
}

}  // namespace

void Halvaren::LoadPersistentStats() {
    stats_file_store.reset();
    StatsFileStore::Loaded loaded = FileStore(*this).Load();
    lifetime_store = std::move(loaded.store);
    Log(*this, loaded.lines);
}

void Halvaren::SavePersistentStats() {
    TakeSaved(*this, FileStore(*this).Save(lifetime_store));
}

void Halvaren::SaveAfterLifetimeReset(const std::string& pack, const std::function<void()>& reset) {
    const StatsFileStore::Saved saved =
        FileStore(*this).SaveAfterLifetimeReset(lifetime_store, pack);
    if (!saved.reset_refused && reset) reset();
    TakeSaved(*this, saved);
}
