// The plugin's side of the stats file: StatsFileOnDisk does the disk work, the plugin logs its
// lines and takes in what a save's join with the file made of the bests.
//
// The load stays on the game thread, in onLoad before any event is hooked: the session set-up
// builds its table from the bests, and a play test that started before they were known would
// commit a table without them. It is one read as the plugin loads, never during play.
//
// Every save runs on the background writer. The game thread hands over what changed in the
// lifetime store since the last save and returns at once; the writer brings its copy of the
// store up to date and saves it, in the order the saves were asked for, and the save's lines and
// what its join made of the bests come back as its reply.
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "Halvaren.h"
#include "persistence/StatsFileOnDisk.h"
#include "stats/ThreeWayJoin.h"

namespace {

// Made at the first load or save, and again when the plugin's file changes.
StatsFileOnDisk& FileStore(WriterSide& side, const std::filesystem::path& file,
                           const std::string& logged_path) {
    if (!side.stats_file_on_disk || side.stats_file_on_disk->file() != file)
        side.stats_file_on_disk = std::make_unique<StatsFileOnDisk>(file, logged_path);
    return *side.stats_file_on_disk;
}

// What a save hands the writer.
struct SaveValues {
    std::uint64_t save;   // its number
    std::uint64_t taken;  // the last save whose reply the game thread had taken
    StoreChanges changes;
    std::optional<std::string> reset_pack;
    bool at_unload;
    std::filesystem::path file;
    std::string logged;
};

StatsFileOnDisk::Saved SaveOnWriter(WriterSide& side, SaveValues& values) {
    StatsFileOnDisk& file_store = FileStore(side, values.file, values.logged);
    const LifetimeStore& store = side.store.Apply(values.changes, values.taken);
    StatsFileOnDisk::Saved saved =
        values.reset_pack  ? file_store.SaveAfterLifetimeReset(store, *values.reset_pack)
        : values.at_unload ? file_store.SaveAtClose(store)
                           : file_store.Save(store);
    if (values.reset_pack && !saved.reset_refused) {
        StoreChanges erased;
        erased.packs.emplace_back(*values.reset_pack, std::nullopt);
        side.store.Apply(erased, values.taken);
    }
    side.store.Joined(values.save, saved.joined);
    return saved;
}

}  // namespace

void Halvaren::LoadPersistentStats() {
    writer_side_.stats_file_on_disk.reset();
    StatsFileOnDisk::Loaded loaded = FileStore(writer_side_, stats_file, stats_file_path).Load();
    lifetime_store = std::move(loaded.store);
    writer_side_.store.Apply(WholeStore(lifetime_store), saves_taken);
    changed_packs.clear();
    for (std::string& line : loaded.lines) Log(std::move(line));
}

void Halvaren::SavePersistentStats() {
    HandOverSave(std::nullopt, nullptr);
}

void Halvaren::SavePersistentStatsAtUnload() {
    HandOverSave(std::nullopt, nullptr, true);
}

void Halvaren::SaveAfterLifetimeReset(const std::string& pack, const std::function<void()>& reset) {
    packs_reset_at[pack] = saves_handed_over + 1;
    HandOverSave(pack, reset);
}

// While the writer runs, its copy of the store is kept up by the packs changed since the last
// save; without it (before load, after unload, a plugin object in a test) the save runs here
// and now, and the whole store is handed over.
void Halvaren::HandOverSave(std::optional<std::string> reset_pack, std::function<void()> reset,
                            bool at_unload) {
    const std::uint64_t save = ++saves_handed_over;
    std::set<std::string> handed = std::move(changed_packs);
    changed_packs.clear();
    for (const auto& [pack, reset_by] : packs_reset_at) {
        if (handed.erase(pack) > 0) changed_packs.insert(pack);
    }
    StoreChanges changes =
        writer.running() ? ChangedPacks(lifetime_store, handed) : WholeStore(lifetime_store);
    HandOver(SaveValues{.save = save,
                        .taken = saves_taken,
                        .changes = std::move(changes),
                        .reset_pack = reset_pack,
                        .at_unload = at_unload,
                        .file = stats_file,
                        .logged = stats_file_path},
             SaveOnWriter,
             [this, save, reset_pack, reset = std::move(reset)](StatsFileOnDisk::Saved saved) {
                 TakeSaved(save, saved, reset_pack, reset);
             });
}

// A pack reset after this save was handed over keeps none of what the save's join made of it.
void Halvaren::TakeSaved(std::uint64_t save, const StatsFileOnDisk::Saved& saved,
                         const std::optional<std::string>& reset_pack,
                         const std::function<void()>& reset) {
    saves_taken = save;
    JoinedChanges joined = saved.joined;
    for (auto entry = packs_reset_at.begin(); entry != packs_reset_at.end();) {
        if (entry->second > save) {
            joined.erase(entry->first);
            ++entry;
        } else {
            entry = packs_reset_at.erase(entry);  // its reset is on the disk, or was refused
        }
    }
    if (reset_pack && !saved.reset_refused && reset) reset();
    for (const std::string& line : saved.lines) cvar_manager->log(line);
    TakeJoinedBests(lifetime_store, session_table, active_pack, joined);
}
