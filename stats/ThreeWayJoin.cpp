// The three-way join of lifetime stores, record by record.
#include "stats/ThreeWayJoin.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "stats/LifetimeBest.h"
#include "stats/ShotRules.h"

namespace {

// The floats are compared exactly, so the slightest difference makes it another run. The least
// boost is left out because it may come from a different run.
bool SameBestRun(const ShotStats& a, const ShotStats& b) {
    return a.lifetime_best_successes == b.lifetime_best_successes &&
           a.lifetime_attempts_at_best == b.lifetime_attempts_at_best &&
           a.lifetime_best_total_boost == b.lifetime_best_total_boost &&
           a.lifetime_best_success_boost == b.lifetime_best_success_boost;
}

// These four fields describe one run and must be copied together; the least boost stays as `to`
// has it.
void CopyBestRun(const ShotStats& from, ShotStats& to) {
    to.lifetime_best_successes = from.lifetime_best_successes;
    to.lifetime_attempts_at_best = from.lifetime_attempts_at_best;
    to.lifetime_best_total_boost = from.lifetime_best_total_boost;
    to.lifetime_best_success_boost = from.lifetime_best_success_boost;
}

// The best run of `later`, played after the bests `earlier` holds, through the rules.
void PlayBestRunAfter(const ShotStats& later, ShotStats& earlier) {
    // Starting from `earlier` gives the rules its lifetime fields as the bests to beat. The best
    // run of `later` is then put in the run fields, as if it had just been played.
    ShotStats run = earlier;
    run.attempts = later.lifetime_attempts_at_best;
    run.successes = later.lifetime_best_successes;
    run.total_boost = later.lifetime_best_total_boost;
    run.success_boost = later.lifetime_best_success_boost;
    run.min_boost = kClearedMinBoost;  // the least boost is joined on its own
    ApplyLifetimeBestRules(run, 0);
    // Only the best-run fields go back, so the borrowed run fields and the least boost never reach
    // `earlier`.
    CopyBestRun(run, earlier);
}

// A least boost that is no number means no goal yet, as infinity does.
float Least(float boost) {
    return std::isnan(boost) ? kClearedMinBoost : boost;
}
bool LeastBelow(float a, float b) {
    return Least(a) < Least(b);
}
bool SameLeast(float a, float b) {
    return Least(a) == Least(b);
}

// A least boost only ever falls through play: one that rose here was forgotten by a session
// set-up, which is no change of this game's to bring to a record the other side changed.
float JoinedLeast(float base, float ours, float theirs) {
    if (LeastBelow(base, ours)) return theirs;
    return LeastBelow(ours, theirs) ? ours : theirs;
}

// Changed on both sides: ours counts as played after theirs, by the rules.
ShotStats JoinRecord(const ShotStats& base, const ShotStats& ours, const ShotStats& theirs) {
    ShotStats joined = theirs;
    if (!SameBestRun(ours, base)) PlayBestRunAfter(ours, joined);
    joined.lifetime_best_min_boost = JoinedLeast(
        base.lifetime_best_min_boost, ours.lifetime_best_min_boost, theirs.lifetime_best_min_boost);
    return WithRunOf(joined, ShotStats{});
}

// Returns null when either the pack or the shot is missing. The pointer refers into `store` and
// lasts only as long as that record.
const ShotStats* Find(const LifetimeStore& store, const std::string& pack, std::int32_t shot) {
    const auto table = store.find(pack);
    if (table == store.end()) return nullptr;
    const auto record = table->second.find(shot);
    return record == table->second.end() ? nullptr : &record->second;
}

}  // namespace

bool SameBests(const ShotStats& a, const ShotStats& b) {
    return SameBestRun(a, b) && SameLeast(a.lifetime_best_min_boost, b.lifetime_best_min_boost);
}

namespace {

// Whether the other side's record holds nothing this game has not seen: the base's bests, or
// bests this game held earlier and moved past (a copy from before its last save put back).
bool NothingNewThere(const ShotStats& theirs, const ShotStats& base, const EarlierBests* earlier,
                     const std::string& pack, std::int32_t shot) {
    if (SameBests(theirs, base)) return true;
    if (earlier == nullptr) return false;
    const auto table = earlier->find(pack);
    if (table == earlier->end()) return false;
    const auto held = table->second.find(shot);
    if (held == table->second.end()) return false;
    return std::any_of(held->second.begin(), held->second.end(),
                       [&](const ShotStats& was) { return SameBests(theirs, was); });
}

}  // namespace

LifetimeStore ThreeWayJoin(const LifetimeStore& base, const LifetimeStore& ours,
                           const LifetimeStore& theirs, const std::set<std::string>& reset,
                           const EarlierBests* earlier) {
    const ShotStats none;
    LifetimeStore joined = theirs;
    for (const std::string& pack : reset) joined.erase(pack);
    for (const auto& [pack, shots] : ours) {
        const bool reset_here = reset.count(pack) > 0;
        for (const auto& [shot, record] : shots) {
            const ShotStats* was = reset_here ? nullptr : Find(base, pack, shot);
            const ShotStats* found = reset_here ? nullptr : Find(theirs, pack, shot);
            if (was == nullptr && found == nullptr) {
                joined[pack][shot] = WithRunOf(record, ShotStats{});
                continue;
            }
            const ShotStats& base_record = was ? *was : none;
            const bool theirs_new =
                found == nullptr ? was != nullptr
                                 : !NothingNewThere(*found, base_record, earlier, pack, shot);
            if (!theirs_new) {
                joined[pack][shot] = WithRunOf(record, ShotStats{});
            } else if (!SameBests(record, base_record)) {
                joined[pack][shot] = JoinRecord(base_record, record, found ? *found : none);
            }  // else theirs stands, present or not
        }
    }
    // A record this game dropped (a shot beyond the pack's count, at a commit) stays dropped
    // where the other side holds nothing new of it.
    for (const auto& [pack, shots] : base) {
        if (reset.count(pack) > 0) continue;
        const auto kept = joined.find(pack);
        if (kept == joined.end()) continue;
        const auto held = ours.find(pack);
        for (const auto& [shot, record] : shots) {
            if (held != ours.end() && held->second.count(shot) > 0) continue;
            const auto there = kept->second.find(shot);
            if (there != kept->second.end() &&
                NothingNewThere(there->second, record, earlier, pack, shot))
                kept->second.erase(there);
        }
        if (kept->second.empty()) joined.erase(kept);
    }
    // A record neither side holds now, found as this game held it before it was dropped or
    // reset: an older copy put back, not a change made there.
    if (earlier != nullptr) {
        for (auto pack = joined.begin(); pack != joined.end();) {
            for (auto record = pack->second.begin(); record != pack->second.end();) {
                const bool here = Find(ours, pack->first, record->first) != nullptr ||
                                  Find(base, pack->first, record->first) != nullptr;
                if (!here &&
                    NothingNewThere(record->second, none, earlier, pack->first, record->first))
                    record = pack->second.erase(record);
                else
                    ++record;
            }
            pack = pack->second.empty() ? joined.erase(pack) : std::next(pack);
        }
    }
    return joined;
}

// The first pass finds records that were removed or differ, the second those that only `joined`
// has. Records with equal bests get no entry, so an empty result means there is nothing to take,
// and each entry has at least one side filled.
JoinedChanges ChangesOfJoin(const LifetimeStore& ours, const LifetimeStore& joined) {
    JoinedChanges changes;
    for (const auto& [pack, shots] : ours) {
        for (const auto& [shot, record] : shots) {
            const ShotStats* after = Find(joined, pack, shot);
            if (after == nullptr)
                changes[pack][shot] = {record, std::nullopt};
            else if (!SameBests(*after, record))
                changes[pack][shot] = {record, *after};
        }
    }
    for (const auto& [pack, shots] : joined) {
        for (const auto& [shot, record] : shots) {
            if (Find(ours, pack, shot) == nullptr) changes[pack][shot] = {std::nullopt, record};
        }
    }
    return changes;
}

std::optional<ShotStats> TakeJoinedRecord(const std::optional<ShotStats>& record,
                                          const JoinedRecord& change) {
    if (!record && change.before) return std::nullopt;  // removed here since the save
    const ShotStats none;
    const ShotStats& held = record ? *record : none;
    const ShotStats& before = change.before ? *change.before : none;
    // Bests equal to those handed to the save mean nothing was achieved since, so the joined
    // record can replace them. A record missing both now and then also matches, as blank against
    // blank, and is simply added.
    if (SameBests(held, before)) {
        if (!change.after) return std::nullopt;
        // `held` supplies the run fields, so a run in progress survives the change of bests.
        return WithRunOf(*change.after, held);
    }
    // Played here since the save: a best made meanwhile stands against the joined one.
    return MergeLifetimeBests(change.after ? *change.after : none, held);
}

void TakeJoined(LifetimeStore& store, const JoinedChanges& changes) {
    for (const auto& [pack, shots] : changes) {
        // This may create an empty table for a pack the store lacks; the check after the inner
        // loop removes it again if no record was put in.
        ShotTable& table = store[pack];
        for (const auto& [shot, change] : shots) {
            const auto found = table.find(shot);
            // A copy, with `found` kept beside it to tell whether there is a record to erase when
            // nothing is taken.
            const std::optional<ShotStats> held =
                found == table.end() ? std::nullopt : std::optional<ShotStats>(found->second);
            const std::optional<ShotStats> taken = TakeJoinedRecord(held, change);
            if (taken)
                table[shot] = *taken;
            else if (found != table.end())
                table.erase(found);
        }
        if (table.empty()) store.erase(pack);
    }
}

// The store takes the changes of every pack, the session table only those of the active one. Each
// judges a change against its own record, since the session may hold bests the store does not have
// yet.
void TakeJoinedBests(LifetimeStore& store, ShotTable& session_table, const std::string& active_pack,
                     const JoinedChanges& joined) {
    if (joined.empty()) return;
    TakeJoined(store, joined);
    const auto active = joined.find(active_pack);
    if (active == joined.end()) return;
    for (const auto& [shot, change] : active->second) {
        const auto record = session_table.find(shot);
        // A shot outside the session's table is not added to it, though the store has already
        // taken its change.
        if (record == session_table.end()) continue;
        const std::optional<ShotStats> taken = TakeJoinedRecord(record->second, change);
        // The session's record is never erased: when the shot was removed, blank bests take its
        // place and the run goes on.
        record->second = WithRunOf(taken ? *taken : ShotStats{}, record->second);
    }
}
