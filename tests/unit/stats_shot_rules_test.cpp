// The plain rules behind attempt starts, session set-up and the playlist, as tables.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>

#include "stats/ShotRules.h"

namespace {

// These tests call three rules directly, with no plugin or host. StartAttempt changes a record in
// place and reports which kind of start it was, CarriedOverRecord builds a session record from a
// stored one or from null, and WrapPlaylistIndex turns a reported index into a shot index and a
// wrap direction. Each table row gives the inputs and the expected result, and the shared helpers
// check the fields that a rule must keep or clear.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every field not passed in gets a fixed nonzero value, so a field that is wrongly cleared, or
// wrongly left alone, shows up in the checks.
ShotStats Record(std::int32_t attempts, std::int32_t successes, std::int32_t best_attempts,
                 float best_least) {
    return {.attempts = attempts,
            .successes = successes,
            .total_boost = 5.0f,
            .success_boost = 3.0f,
            .min_boost = 1.5f,
            .lifetime_best_successes = 2,
            .lifetime_attempts_at_best = best_attempts,
            .lifetime_best_total_boost = 9.0f,
            .lifetime_best_success_boost = 4.0f,
            .lifetime_best_min_boost = best_least};
}

// The best run's length and its least boost are not compared here, because the rules may change
// them; the callers check both.
void ExpectBestsKept(const ShotStats& got, const ShotStats& before) {
    EXPECT_EQ(got.lifetime_best_successes, before.lifetime_best_successes);
    EXPECT_EQ(got.lifetime_best_total_boost, before.lifetime_best_total_boost);
    EXPECT_EQ(got.lifetime_best_success_boost, before.lifetime_best_success_boost);
}

// The attempt count is left to the caller: it is 1 after a forced restart but 0 after set-up. The
// least boost clears to infinity so that any finite amount is lower.
void ExpectRunCleared(const ShotStats& got) {
    EXPECT_EQ(got.successes, 0);
    EXPECT_EQ(got.total_boost, 0.0f);
    EXPECT_EQ(got.success_boost, 0.0f);
    EXPECT_EQ(got.min_boost, kInf);
}

TEST(ShotRules, AttemptStart) {
    struct Case {
        const char* name;
        std::int32_t attempts, best_attempts, max_attempts;
        AttemptStart expected;
        std::int32_t attempts_after, best_attempts_after;
    };
    // A count already at or above the run length forces a restart: the run is cleared and the new
    // attempt counts as 1. Otherwise the count goes up by one, and the best run's length follows
    // only when the count passes it. From 4 with a best of 4 both become 5; from 9 with a best of
    // 10 the count reaches 10 and the best stays.
    const Case cases[] = {
        {"first attempt of a new shot", 0, 0, 10, AttemptStart::kLongestRunSoFar, 1, 1},
        {"within the best run's length", 2, 10, 10, AttemptStart::kCounted, 3, 10},
        {"equal to the best run's length", 9, 10, 10, AttemptStart::kCounted, 10, 10},
        {"one past the best run's length", 4, 4, 10, AttemptStart::kLongestRunSoFar, 5, 5},
        {"the last attempt of a run", 9, 9, 10, AttemptStart::kLongestRunSoFar, 10, 10},
        {"a full run whose outcome never came", 10, 10, 10, AttemptStart::kForcedRestart, 1, 10},
        {"run length lowered below the count", 6, 6, 3, AttemptStart::kForcedRestart, 1, 6},
        // A forced restart never lengthens the best run, even when it has none yet.
        {"forced restart on a shot without a best run", 1, 0, 1, AttemptStart::kForcedRestart, 1,
         0},
        {"run length of zero", 0, 0, 0, AttemptStart::kForcedRestart, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One success is put in so that a cleared run, with 0, differs from a kept one.
        const ShotStats before = Record(c.attempts, 1, c.best_attempts, 2.0f);
        ShotStats stats = before;
        EXPECT_EQ(StartAttempt(stats, c.max_attempts), c.expected);
        EXPECT_EQ(stats.attempts, c.attempts_after);
        EXPECT_EQ(stats.lifetime_attempts_at_best, c.best_attempts_after);
        ExpectBestsKept(stats, before);
        EXPECT_EQ(stats.lifetime_best_min_boost, 2.0f);
        if (c.expected == AttemptStart::kForcedRestart) {
            ExpectRunCleared(stats);
        } else {
            // An ordinary start touches only the counts; successes and boost keep adding up over
            // the run.
            EXPECT_EQ(stats.successes, 1);
            EXPECT_EQ(stats.total_boost, 5.0f);
        }
    }
}

TEST(ShotRules, SetUpCarriesTheBestsOverWithAClearedRun) {
    struct Case {
        const char* name;
        float stored_least, expected_least;
    };
    const Case cases[] = {
        {"a real least boost", 6.5f, 6.5f},
        {"exactly 1.0 stays", 1.0f, 1.0f},
        {"below 1.0 is earned again", 0.999f, kInf},
        {"zero is earned again", 0.0f, kInf},
        {"the never-cleared sentinel stays", FLT_MAX, FLT_MAX},
        {"the cleared sentinel stays", kInf, kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored run has 3 attempts and 2 successes, and neither may reach the new session.
        const ShotStats stored = Record(3, 2, 10, c.stored_least);
        const ShotStats got = CarriedOverRecord(&stored);
        EXPECT_EQ(got.attempts, 0);
        ExpectRunCleared(got);
        ExpectBestsKept(got, stored);
        EXPECT_EQ(got.lifetime_attempts_at_best, 10);
        EXPECT_EQ(got.lifetime_best_min_boost, c.expected_least);
    }
}

TEST(ShotRules, SetUpOfAShotNeverPlayed) {
    // Null stands for a shot with no stored record.
    const ShotStats got = CarriedOverRecord(nullptr);
    EXPECT_EQ(got.attempts, 0);
    ExpectRunCleared(got);
    EXPECT_EQ(got.lifetime_attempts_at_best, 0);
    // The lifetime least boost starts at FLT_MAX, while the run's own starts at infinity, so the
    // two must not be treated as one sentinel.
    EXPECT_EQ(got.lifetime_best_min_boost, FLT_MAX);
}

TEST(ShotRules, PlaylistWrap) {
    struct Case {
        std::int32_t reported, shot_count, index;
        PlaylistWrap wrap;
    };
    // An index at or past the count goes to 0 and a negative one to the last shot, so -7 of 10
    // gives 9. In a pack of one shot both directions end on 0, and only the wrap value tells them
    // apart. The INT32 limits must wrap like any other index, and a count of zero or less turns
    // wrapping off.
    const Case cases[] = {
        {0, 10, 0, PlaylistWrap::kNone},
        {9, 10, 9, PlaylistWrap::kNone},
        {10, 10, 0, PlaylistWrap::kForward},
        {25, 10, 0, PlaylistWrap::kForward},  // far past the end: the first shot, no remainder
        {-1, 10, 9, PlaylistWrap::kBackward},
        {-7, 10, 9, PlaylistWrap::kBackward},
        {1, 1, 0, PlaylistWrap::kForward},
        {-1, 1, 0, PlaylistWrap::kBackward},
        {INT32_MAX, 3, 0, PlaylistWrap::kForward},
        {INT32_MIN, 3, 2, PlaylistWrap::kBackward},
        // Without a known pack size the index is taken as it comes.
        {42, 0, 42, PlaylistWrap::kNone},
        {-3, 0, -3, PlaylistWrap::kNone},
        {5, -1, 5, PlaylistWrap::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reported << " of " << c.shot_count);
        const WrappedIndex got = WrapPlaylistIndex(c.reported, c.shot_count);
        EXPECT_EQ(got.index, c.index);
        EXPECT_EQ(got.wrap, c.wrap);
    }
}

}  // namespace
