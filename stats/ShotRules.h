#pragma once
// The rules that move a shot's run and the playlist, with no host: the members that apply them
// log what they decided.
#include <cstdint>
#include <string>

#include "stats/ShotStats.h"

// --- Records ---
ShotStats ClearedRun(ShotStats stats);  // the run fields zeroed, min_boost at +inf; bests kept
// The lifetime fields of `bests` with the run fields of `run`.
ShotStats WithRunOf(ShotStats bests, const ShotStats& run);
// The record a new session starts a shot with: the stored one (if any) with its run cleared and
// a least boost below 1.0 forgotten, so the shot earns it again.
ShotStats CarriedOverRecord(const ShotStats* stored);

// --- Tables ---
// The store's entry for `pack` becomes `table`; false, and nothing changes, with no pack or an
// empty table: a commit never erases a pack's bests.
bool CommitTable(LifetimeStore& store, const std::string& pack, const ShotTable& table);
// A session's table for a pack of `shot_count` shots, each carried over from `store`'s `pack`.
ShotTable NewSessionTable(const LifetimeStore& store, const std::string& pack,
                          std::int32_t shot_count);

// --- Attempt start ---
enum class AttemptStart {
    kCounted,          // attempts went up by one
    kLongestRunSoFar,  // the same, and the run is now longer than the best run's length
    kForcedRestart,    // the run was full (or its length lowered below it): attempt 1 of a new run
};
// Starts an attempt on `stats` for runs of `max_attempts`.
AttemptStart StartAttempt(ShotStats& stats, std::int32_t max_attempts);

// --- Outcome ---
// Adds one attempt's outcome and boost to the run of `stats` and returns the line that reports it.
std::string AddOutcomeToRun(ShotStats& stats, bool success, float boost);

// --- Playlist ---
enum class PlaylistWrap { kNone, kForward, kBackward };
struct WrappedIndex {
    std::int32_t index;  // the shot to play
    PlaylistWrap wrap;   // how the reported index was corrected
};
// The reported index wrapped past either end of a pack of `shot_count` shots: past the end to the
// first shot, before the start to the last. A count of 0 (unknown) takes the index as it comes.
WrappedIndex WrapPlaylistIndex(std::int32_t reported, std::int32_t shot_count);
