// The plugin's side of the stats file: StatsFileOnDisk does the disk work, the plugin logs its
// lines and takes in what a save's join with the file made of the bests.
//
// The load stays on the game thread, in onLoad before any event is hooked: the session set-up
// builds its table from the bests, and a play test that started before they were known would
// commit a table without them. It is one read as the plugin loads, never during play: handed
// over while the writer is not running, its job runs at once.
//
// Every save runs on the background writer. The game thread hands over what changed in the
// lifetime store since the last save and returns at once; the writer brings its copy of the
// store up to date and saves it, in the order the saves were asked for, and the save's lines and
// what its join made of the bests come back as its reply.
#include "plugin/StatsFileGameSide.h"

#include <memory>
#include <utility>

#include "stats/ThreeWayJoin.h"

namespace {

// Made at the first load or save, and again when the plugin's file changes.
StatsFileOnDisk& FileOnDisk(WriterSide& side, const std::filesystem::path& file,
                            const std::string& logged_path) {
    if (!side.stats_file_on_disk || side.stats_file_on_disk->file() != file)
        side.stats_file_on_disk = std::make_unique<StatsFileOnDisk>(file, logged_path);
    return *side.stats_file_on_disk;
}

// What a load hands the writer.
struct LoadValues {
    std::uint64_t taken;  // the last save whose reply the game thread had taken
    std::filesystem::path file;
    std::string logged;
};

StatsFileOnDisk::Loaded LoadOnWriter(WriterSide& side, LoadValues& values) {
    side.stats_file_on_disk.reset();  // a new load reads the file afresh
    StatsFileOnDisk::Loaded loaded = FileOnDisk(side, values.file, values.logged).Load();
    // Lent to the writer's copy and taken back, so that the store is copied once, not twice.
    StoreChanges whole{.whole = std::move(loaded.store), .packs = {}};
    side.store.Apply(whole, values.taken);
    loaded.store = std::move(*whole.whole);
    return loaded;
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
    StatsFileOnDisk& file_on_disk = FileOnDisk(side, values.file, values.logged);
    const LifetimeStore& store = side.store.Apply(values.changes, values.taken);
    const PacksChanged changed_packs = side.store.TakeChangedPacks();
    StatsFileOnDisk::Saved saved =
        values.reset_pack
            ? file_on_disk.SaveAfterLifetimeReset(store, *values.reset_pack, changed_packs)
        : values.at_unload ? file_on_disk.SaveAtClose(store, changed_packs)
                           : file_on_disk.Save(store, changed_packs);
    if (values.reset_pack && !saved.reset_refused) {
        StoreChanges erased;
        erased.packs.emplace_back(*values.reset_pack, std::nullopt);
        side.store.Apply(erased, values.taken);
    }
    side.store.Joined(values.save, saved.joined);
    return saved;
}

}  // namespace

void StatsFileGameSide::Start(const std::filesystem::path& host_folder) {
    file_ = host_folder / "data" / "Halvaren.data";
    Load();
}

void StatsFileGameSide::Load() {
    writer_.HandOver(LoadValues{.taken = saves_taken_, .file = file_, .logged = needs_.logged_path},
                     LoadOnWriter, [this](StatsFileOnDisk::Loaded loaded) {
                         needs_.lifetime_store = std::move(loaded.store);
                         changed_packs_ = PacksChanged();
                         for (std::string& line : loaded.lines) writer_.Log(std::move(line));
                     });
}

void StatsFileGameSide::Save() {
    HandOverSave(std::nullopt, nullptr, false);
}

void StatsFileGameSide::SaveAtUnload() {
    HandOverSave(std::nullopt, nullptr, true);
}

void StatsFileGameSide::SaveAfterLifetimeReset(const std::string& pack,
                                               std::function<void()> reset) {
    packs_reset_at_[pack] = saves_handed_over_ + 1;
    last_reset_pack_ = pack;
    HandOverSave(pack, std::move(reset), false);
}

// The packs changed since the last save, as the lifetime store holds them now; a pack whose reset
// is on its way waits for its reply. While the writer runs, its copy of the store is kept up by
// those packs; without it (before load, after unload, a plugin object in a test) the save runs
// here and now, and the whole store is handed over.
StoreChanges StatsFileGameSide::TakeChangesToHandOver() {
    PacksChanged handed = std::exchange(changed_packs_, PacksChanged());
    for (const auto& [pack, reset_by] : packs_reset_at_) {
        if (!handed.Contains(pack)) continue;
        handed.Remove(pack);
        changed_packs_.Add(pack);
    }
    return writer_.writer_running() ? ChangedPacks(needs_.lifetime_store, handed.names())
                                    : WholeStore(needs_.lifetime_store);
}

void StatsFileGameSide::HandOverSave(std::optional<std::string> reset_pack,
                                     std::function<void()> reset, bool at_unload) {
    const std::uint64_t save = ++saves_handed_over_;
    StoreChanges changes = TakeChangesToHandOver();
    writer_.HandOver(
        SaveValues{.save = save,
                   .taken = saves_taken_,
                   .changes = std::move(changes),
                   .reset_pack = reset_pack,
                   .at_unload = at_unload,
                   .file = file_,
                   .logged = needs_.logged_path},
        SaveOnWriter,
        [this, save, reset_pack, reset = std::move(reset)](StatsFileOnDisk::Saved saved) {
            TakeSaved(save, saved, reset_pack, reset);
        });
}

// A pack reset after this save was handed over keeps none of what the save's join made of it.
void StatsFileGameSide::TakeSaved(std::uint64_t save, const StatsFileOnDisk::Saved& saved,
                                  const std::optional<std::string>& reset_pack,
                                  const std::function<void()>& reset) {
    saves_taken_ = save;
    JoinedChanges joined = saved.joined;
    for (auto entry = packs_reset_at_.begin(); entry != packs_reset_at_.end();) {
        if (entry->second > save) {
            joined.erase(entry->first);
            ++entry;
        } else {
            entry = packs_reset_at_.erase(entry);  // its reset is on the disk, or was refused
        }
    }
    if (reset_pack && !saved.reset_refused) {
        undoable_reset_.reset();  // the last reset is this one, undoable once its copy is kept
        if (reset) reset();
    }
    if (saved.reset_copy) undoable_reset_ = UndoableReset{last_reset_pack_, *saved.reset_copy};
    for (const std::string& line : saved.lines) writer_.Log(line);
    TakeJoinedBests(needs_.lifetime_store, needs_.session_table, needs_.active_pack, joined);
}
