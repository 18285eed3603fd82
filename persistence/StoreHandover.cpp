/*
 * Packs up what a save changed and applies it to the writer's own copy of the store. Joined takes
 * a join's results into that copy at once and queues them; Apply takes them in again until taken
 * reaches their save number.
 */
#include "persistence/StoreHandover.h"

#include <utility>

#include "stats/ThreeWayJoin.h"

StoreChanges ChangedPacks(const LifetimeStore& store, const std::set<std::string>& changed) {
    StoreChanges changes;
    changes.packs.reserve(changed.size());
    for (const std::string& pack : changed) {
        const auto found = store.find(pack);
        if (found == store.end())
            changes.packs.emplace_back(pack, std::nullopt);
        else
            changes.packs.emplace_back(pack, found->second);
    }
    return changes;
}

StoreChanges WholeStore(const LifetimeStore& store) {
    return StoreChanges{.whole = store, .packs = {}};
}

const LifetimeStore& WriterStore::Apply(const StoreChanges& changes, std::uint64_t taken) {
    while (!not_taken_.empty() && not_taken_.front().first <= taken) not_taken_.pop_front();
    if (changes.whole) {
        store_ = *changes.whole;
        changed_ = PacksChanged::All();
    }
    for (const auto& [pack, table] : changes.packs) {
        changed_.Add(pack);
        if (table) {
            store_[pack] = *table;
            continue;
        }
        // A reset: what a join made of the pack before it is no best of the pack any more.
        store_.erase(pack);
        for (auto& [save, joined] : not_taken_) joined.erase(pack);
    }
    // This must follow the copies above: an assigned table replaces its pack whole, joined records
    // included.
    for (const auto& [save, joined] : not_taken_) {
        TakeJoined(store_, joined);
        NoteChanged(joined);
    }
    return store_;
}

void WriterStore::Joined(std::uint64_t save, const JoinedChanges& joined) {
    if (joined.empty()) return;
    TakeJoined(store_, joined);
    NoteChanged(joined);
    // Saves must arrive in ascending order, as Apply stops discarding at the first above taken:
    // from 4, 5 and 6 with taken 5, only 6 stays.
    not_taken_.emplace_back(save, joined);
}

void WriterStore::NoteChanged(const JoinedChanges& joined) {
    for (const auto& [pack, shots] : joined) changed_.Add(pack);
}
