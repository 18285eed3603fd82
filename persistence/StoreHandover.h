#pragma once
// A save handed from the game thread to the background writer. The writer keeps a copy of the
// lifetime store of its own; each save hands over only what changed since the last one (the
// packs committed or reset since, as they stand now), so that handing a save over copies one
// pack and not every record of every pack.
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "persistence/PacksChanged.h"
#include "stats/ShotStats.h"
#include "stats/ThreeWayJoin.h"

struct StoreChanges {
    std::optional<LifetimeStore> whole;  // when set, replaces the copy and `packs` is empty
    std::vector<std::pair<std::string, std::optional<ShotTable>>> packs;  // nothing: erased
};

// `changed` as `store` holds them now: a pack it no longer holds is erased.
StoreChanges ChangedPacks(const LifetimeStore& store, const std::set<std::string>& changed);
StoreChanges WholeStore(const LifetimeStore& store);

// The writer's copy of the lifetime store. A save may join the file another writer changed and
// change records of the store by it; until the game thread has taken them in too, a pack it
// commits meanwhile lacks them, so they are taken again into every change that arrives before
// it has.
class WriterStore {
public:
    // The changes of one save, given the last save whose reply the game thread has taken.
    const LifetimeStore& Apply(const StoreChanges& changes, std::uint64_t taken);
    void Joined(std::uint64_t save, const JoinedChanges& joined);  // what that save's join made
    const LifetimeStore& store() const { return store_; }
    // The packs whose records changed since the last call (all: the store was replaced whole,
    // or this is the first call), so that a save need not compare the others.
    PacksChanged TakeChangedPacks() { return std::exchange(changed_, PacksChanged()); }

private:
    void NoteChanged(const JoinedChanges& joined);

    LifetimeStore store_;
    std::deque<std::pair<std::uint64_t, JoinedChanges>> not_taken_;  // by save, oldest first
    PacksChanged changed_ = PacksChanged::All();
};
