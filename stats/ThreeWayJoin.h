#pragma once
// Joining the lifetime store of this game with a stats file someone else wrote, as a merge joins
// two branches from their common base: only what this game changed since the base reaches the
// file, and the game then takes what the join made of the rest. No host, no disk.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "stats/ShotStats.h"

// Whether two records hold the same lifetime fields (their runs aside).
bool SameBests(const ShotStats& a, const ShotStats& b);

// The file as it should be after this game's save. `base` is the file as this game last read or
// wrote it, `ours` the game's store, `theirs` the file as found now, `reset` the packs this game
// reset since the base (removed from the file before its own records of them are added). Per
// record: the side that changed it since the base wins; changed on both sides, the lifetime-best
// rules decide, ours counting as played after theirs. A least boost the session set-up forgot
// (raised) is no change. A record neither the base nor the file holds is ours as it is.
// `earlier`, when given, holds bests this game held before the base, record by record: found on
// the other side, they are no change made there (a copy from before the last save put back).
// A record the base holds and ours does not was dropped here, and stays dropped unless the other
// side changed it. A least boost that is no number counts as no goal yet.
using EarlierBests = std::map<std::string, std::map<std::int32_t, std::vector<ShotStats>>>;
LifetimeStore ThreeWayJoin(const LifetimeStore& base, const LifetimeStore& ours,
                           const LifetimeStore& theirs, const std::set<std::string>& reset,
                           const EarlierBests* earlier = nullptr);

// What a join made of the store a save was handed, record by record: the lifetime fields the
// store held (nothing: it had no such record) and the ones the file holds now (nothing: removed).
struct JoinedRecord {
    std::optional<ShotStats> before;
    std::optional<ShotStats> after;
};
using JoinedChanges = std::map<std::string, std::map<std::int32_t, JoinedRecord>>;

// The records whose lifetime fields differ between `ours` and `joined`.
JoinedChanges ChangesOfJoin(const LifetimeStore& ours, const LifetimeStore& joined);

// `record` (nothing: the store has none) once it takes `change`: unchanged since the save, it
// takes the joined bests, or goes; changed since, its bests count as played after the joined
// ones; removed here since, it stays removed. Its run stays. Nothing when the record is gone.
std::optional<ShotStats> TakeJoinedRecord(const std::optional<ShotStats>& record,
                                          const JoinedRecord& change);

// TakeJoinedRecord for every change, in a whole store; a pack left with no record goes.
void TakeJoined(LifetimeStore& store, const JoinedChanges& changes);

// TakeJoined into the lifetime store, and into `session_table`, the active pack's, which keeps
// its runs (a run cleared and not yet committed included); a shot whose record another game
// removed starts its bests afresh.
void TakeJoinedBests(LifetimeStore& store, ShotTable& session_table, const std::string& active_pack,
                     const JoinedChanges& joined);
