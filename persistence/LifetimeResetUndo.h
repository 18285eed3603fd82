#pragma once
// Undoing a lifetime reset on disk: the reset pack's bests as the copy kept before the reset
// holds them, joined with the bests played since as a hand-off is joined (the copy's counting as
// played before them, so that a newer best stands), then saved as any save is. Plain logic on
// the writer's side: it returns what to log and what the join made of the store, and logs nothing.
#include <string>

#include "persistence/StatsFileOnDisk.h"
#include "stats/ShotStats.h"

struct UndoneReset {
    // The undo's line, then the save's; `joined` holds what the undo and the save's own join
    // made of the store the undo was handed, for the game thread to take.
    StatsFileOnDisk::Saved saved;
    bool undone = false;     // the copy was read and its bests joined
    bool copy_gone = false;  // there is no copy any more: nothing can be undone from it
};

// `store` with the bests of `pack` that `copy` holds joined into it, saved through `file`.
// `changed_packs` as for StatsFileOnDisk::Save.
UndoneReset UndoLifetimeReset(StatsFileOnDisk& file, const LifetimeStore& store,
                              const KeptResetCopy& copy, const std::string& pack,
                              PacksChanged changed_packs);

// `store` with `kept`, the pack's records as they stood before the reset, joined in as played
// before the store's own records of it.
LifetimeStore WithBestsBeforeReset(LifetimeStore store, const std::string& pack,
                                   const ShotTable& kept);
