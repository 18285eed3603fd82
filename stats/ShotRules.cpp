/*
 * Works on records and tables handed in by the caller and keeps no state between calls.
 * NewSessionTable builds a session's table from the store, StartAttempt and AddOutcomeToRun
 * advance the run in one of its records, and CommitTable puts a table back into the store.
 * StartAttempt has to come before the outcome, because AddOutcomeToRun reports the attempt number
 * without raising it.
 */
#include "stats/ShotRules.h"

#include "text/TextBuilder.h"

ShotStats ClearedRun(ShotStats stats) {
    stats.attempts = 0;
    stats.successes = 0;
    stats.total_boost = 0.0f;
    stats.success_boost = 0.0f;
    // Infinity lets the first success with a finite boost become the run's minimum.
    stats.min_boost = kClearedMinBoost;
    return stats;
}

ShotStats WithRunOf(ShotStats bests, const ShotStats& run) {
    bests.attempts = run.attempts;
    bests.successes = run.successes;
    bests.total_boost = run.total_boost;
    bests.success_boost = run.success_boost;
    bests.min_boost = run.min_boost;
    return bests;
}

ShotStats CarriedOverRecord(const ShotStats* stored) {
    ShotStats record = ClearedRun(stored != nullptr ? *stored : ShotStats{});
    // A stored 0.4 becomes infinity, while exactly 1.0 stays. With no stored record the value is
    // FLT_MAX and passes through unchanged.
    if (record.lifetime_best_min_boost < 1.0f) record.lifetime_best_min_boost = kClearedMinBoost;
    return record;
}

bool CommitTable(LifetimeStore& store, const std::string& pack, const ShotTable& table) {
    if (pack.empty() || table.empty()) return false;
    // This replaces the whole entry: a shot missing from the table is gone from the store too.
    store[pack] = table;
    return true;
}

ShotTable NewSessionTable(const LifetimeStore& store, const std::string& pack,
                          std::int32_t shot_count) {
    const auto stored = store.find(pack);
    ShotTable table;
    // Only indexes below shot_count get a record, stored or blank. A count of 0 or less gives an
    // empty table, which CommitTable refuses.
    for (std::int32_t index = 0; index < shot_count; ++index) {
        const ShotStats* kept = nullptr;
        if (stored != store.end()) {
            const auto found = stored->second.find(index);
            if (found != stored->second.end()) kept = &found->second;
        }
        table.emplace(index, CarriedOverRecord(kept));
    }
    return table;
}

AttemptStart StartAttempt(ShotStats& stats, std::int32_t max_attempts) {
    if (stats.attempts >= max_attempts) {
        // The last outcome of a full run never came, or the run length was lowered below the
        // count: start over without judging the unfinished run.
        stats = ClearedRun(stats);
        stats.attempts = 1;
        return AttemptStart::kForcedRestart;
    }
    stats.attempts += 1;
    // With a best length of 4, going from 3 to 4 attempts is kCounted; going from 4 to 5 raises
    // the best length to 5.
    if (stats.attempts <= stats.lifetime_attempts_at_best) return AttemptStart::kCounted;
    stats.lifetime_attempts_at_best = stats.attempts;
    return AttemptStart::kLongestRunSoFar;
}

// A miss adds to total_boost alone. Goals at 16.7 and 6.7 with misses at 8.3 and 0.0 give a total
// of 31.7, a success boost of 23.4 and a minimum of 6.7.
std::string AddOutcomeToRun(ShotStats& stats, bool success, float boost) {
    stats.total_boost += boost;
    if (!success) {
        return (TextBuilder() << "FAILURE recorded. Attempt " << stats.attempts
                              << ". Boost Used: " << boost)
            .str();
    }
    stats.successes += 1;
    stats.success_boost += boost;
    if (boost < stats.min_boost) stats.min_boost = boost;
    return (TextBuilder() << "SUCCESS recorded. Attempt " << stats.attempts
                          << ". Boost Used: " << boost)
        .str();
}

// Corrects to the nearest rule, not by modulo: with 3 shots, 5 becomes 0 and -4 becomes 2.
WrappedIndex WrapPlaylistIndex(std::int32_t reported, std::int32_t shot_count) {
    if (shot_count <= 0) return {reported, PlaylistWrap::kNone};
    if (reported >= shot_count) return {0, PlaylistWrap::kForward};
    if (reported < 0) return {shot_count - 1, PlaylistWrap::kBackward};
    return {reported, PlaylistWrap::kNone};
}
