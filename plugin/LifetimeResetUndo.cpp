// "Undo Last Lifetime Reset": the reset pack's bests brought back from the copy of the stats
// file its reset kept. The undo is a save like the others, in their order: the writer joins the
// copy's bests with the ones played since the reset (persistence/LifetimeResetUndo.h), saves, and
// the game thread takes what that made of the bests as it takes a save's join, so that a best
// played meanwhile stands too. A reset handed over after the undo takes the pack out again.
#include <memory>
#include <utility>

#include "persistence/LifetimeResetUndo.h"
#include "plugin/StatsFileGameSide.h"

namespace {

struct UndoValues {
    std::uint64_t save;   // its number among the saves
    std::uint64_t taken;  // the last save whose reply the game thread had taken
    StoreChanges changes;
    std::string pack;
    KeptResetCopy copy;
    std::filesystem::path file;
    std::string logged;
};

UndoneReset UndoOnWriter(WriterSide& side, UndoValues& values) {
    // As the saves make it; it is there already after any load.
    if (!side.stats_file_on_disk || side.stats_file_on_disk->file() != values.file)
        side.stats_file_on_disk = std::make_unique<StatsFileOnDisk>(values.file, values.logged);
    const LifetimeStore& store = side.store.Apply(values.changes, values.taken);
    PacksChanged changed_packs = side.store.TakeChangedPacks();
    UndoneReset undone = UndoLifetimeReset(*side.stats_file_on_disk, store, values.copy,
                                           values.pack, std::move(changed_packs));
    side.store.Joined(values.save, undone.saved.joined);
    return undone;
}

}  // namespace

void StatsFileGameSide::UndoLifetimeReset() {
    if (!CanUndoLifetimeReset()) return;
    // The button goes at once: one click, one undo. A copy that could not be read this time may
    // be tried again.
    UndoableReset undo = std::move(*undoable_reset_);
    undoable_reset_.reset();
    const std::uint64_t save = ++saves_handed_over_;
    writer_.HandOver(UndoValues{.save = save,
                                .taken = saves_taken_,
                                .changes = TakeChangesToHandOver(),
                                .pack = undo.pack,
                                .copy = undo.copy,
                                .file = file_,
                                .logged = needs_.logged_path},
                     UndoOnWriter, [this, save, undo](UndoneReset undone) {
                         TakeSaved(save, undone.saved, std::nullopt, nullptr);
                         if (!undone.undone && !undone.copy_gone && !undoable_reset_)
                             undoable_reset_ = undo;
                         if (undone.undone) needs_.figures_changed();
                     });
}
