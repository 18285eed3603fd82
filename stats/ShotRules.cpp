#include "stats/ShotRules.h"

ShotStats ClearedRun(ShotStats stats) {
    stats.attempts = 0;
    stats.successes = 0;
    stats.total_boost = 0.0f;
    stats.success_boost = 0.0f;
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
    if (record.lifetime_best_min_boost < 1.0f) record.lifetime_best_min_boost = kClearedMinBoost;
    return record;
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
    if (stats.attempts <= stats.lifetime_attempts_at_best) return AttemptStart::kCounted;
    stats.lifetime_attempts_at_best = stats.attempts;
    return AttemptStart::kLongestRunSoFar;
}

WrappedIndex WrapPlaylistIndex(std::int32_t reported, std::int32_t shot_count) {
    if (shot_count <= 0) return {reported, PlaylistWrap::kNone};
    if (reported >= shot_count) return {0, PlaylistWrap::kForward};
    if (reported < 0) return {shot_count - 1, PlaylistWrap::kBackward};
    return {reported, PlaylistWrap::kNone};
}
