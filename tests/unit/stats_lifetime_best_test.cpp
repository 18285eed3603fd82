// The lifetime-best rules as a table: a record before, the evaluation, the record after and the
// lines it logs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "stats/LifetimeBest.h"
#include "tests/unit/stats_records.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Situation {
    const char* name;
    ShotStats before;
    std::int32_t shot_index;  // the current shot; the lines show it plus one
    ShotStats after;
    std::vector<std::string> lines;
};

// Test logs name a case by its name, not by the bytes of the whole case.
void PrintTo(const Situation& situation, std::ostream* out) {
    *out << situation.name;
}

// The record of a run of 10 attempts with 6 successes and 35.0 boost in total, against a best
// of 6 successes in 10 attempts with 40.0 in total.
constexpr ShotStats kTieRun{.attempts = 10,
                            .successes = 6,
                            .total_boost = 35.0f,
                            .success_boost = 20.0f,
                            .min_boost = 2.0f,
                            .lifetime_best_successes = 6,
                            .lifetime_attempts_at_best = 10,
                            .lifetime_best_total_boost = 40.0f,
                            .lifetime_best_success_boost = 25.0f,
                            .lifetime_best_min_boost = 1.5f};

ShotStats With(ShotStats record, float total_boost) {
    record.total_boost = total_boost;
    return record;
}

const std::vector<Situation> kSituations = {
    {"FailureWithinTheBestRunChangesNothing",
     {.attempts = 1, .total_boost = 5.0f, .lifetime_attempts_at_best = 1},
     0,
     {.attempts = 1, .total_boost = 5.0f, .lifetime_attempts_at_best = 1},
     {}},
    {"FirstSuccessSetsLeastBoostThenSuccessCount",
     {.attempts = 2,
      .successes = 1,
      .total_boost = 8.0f,
      .success_boost = 3.0f,
      .min_boost = 3.0f,
      .lifetime_attempts_at_best = 2},
     4,
     {.attempts = 2,
      .successes = 1,
      .total_boost = 8.0f,
      .success_boost = 3.0f,
      .min_boost = 3.0f,
      .lifetime_best_successes = 1,
      .lifetime_attempts_at_best = 2,
      .lifetime_best_total_boost = 8.0f,
      .lifetime_best_success_boost = 3.0f,
      .lifetime_best_min_boost = 3.0f},
     {"New Lifetime Best Min Boost (Individual) for Shot 5: 3.000000",
      "New Absolute Best Success Count for Shot 5: 1/2"}},
    {"EqualRunWithLessBoostTakesTheTieBreaker",
     kTieRun,
     2,
     {.attempts = 10,
      .successes = 6,
      .total_boost = 35.0f,
      .success_boost = 20.0f,
      .min_boost = 2.0f,
      .lifetime_best_successes = 6,
      .lifetime_attempts_at_best = 10,
      .lifetime_best_total_boost = 35.0f,
      .lifetime_best_success_boost = 20.0f,
      .lifetime_best_min_boost = 1.5f},
     {"Boost Tie-breaker Update for Shot 3. Same success count, but less total boost used."}},
    {"EqualRunWithEqualBoostIsNoTieBreaker", With(kTieRun, 40.0f), 2, With(kTieRun, 40.0f), {}},
    {"EqualRunWithMoreBoostIsNoTieBreaker", With(kTieRun, 41.0f), 2, With(kTieRun, 41.0f), {}},
    {"FewerSuccessesWithLessBoostIsNoTieBreaker",
     {.attempts = 10,
      .successes = 5,
      .total_boost = 1.0f,
      .lifetime_best_successes = 6,
      .lifetime_attempts_at_best = 10,
      .lifetime_best_total_boost = 40.0f},
     0,
     {.attempts = 10,
      .successes = 5,
      .total_boost = 1.0f,
      .lifetime_best_successes = 6,
      .lifetime_attempts_at_best = 10,
      .lifetime_best_total_boost = 40.0f},
     {}},
    {"MoreSuccessesEarlyInARunLowersTheBestAttemptCount",
     {.attempts = 7,
      .successes = 7,
      .total_boost = 14.0f,
      .success_boost = 14.0f,
      .min_boost = 1.5f,
      .lifetime_best_successes = 6,
      .lifetime_attempts_at_best = 10,
      .lifetime_best_total_boost = 40.0f,
      .lifetime_best_success_boost = 25.0f,
      .lifetime_best_min_boost = 1.0f},
     0,
     {.attempts = 7,
      .successes = 7,
      .total_boost = 14.0f,
      .success_boost = 14.0f,
      .min_boost = 1.5f,
      .lifetime_best_successes = 7,
      .lifetime_attempts_at_best = 7,
      .lifetime_best_total_boost = 14.0f,
      .lifetime_best_success_boost = 14.0f,
      .lifetime_best_min_boost = 1.0f},
     {"New Absolute Best Success Count for Shot 1: 7/7"}},
    {"AttemptWithoutTheStartRaiseTakesTheRunLengthRule",
     {.attempts = 1, .successes = 1, .min_boost = 0.0f},
     0,
     {.attempts = 1,
      .successes = 1,
      .min_boost = 0.0f,
      .lifetime_best_successes = 1,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = 0.0f},
     {"New Lifetime Best Min Boost (Individual) for Shot 1: 0.000000",
      "New Lifetime Best Run Length (Attempts/Success) for Shot 1: 1/1"}},
    {"LongerRunWinsOverMoreSuccesses",
     {.attempts = 5,
      .successes = 1,
      .total_boost = 9.0f,
      .success_boost = 2.0f,
      .min_boost = 2.0f,
      .lifetime_best_successes = 3,
      .lifetime_attempts_at_best = 4,
      .lifetime_best_total_boost = 7.0f,
      .lifetime_best_success_boost = 6.0f,
      .lifetime_best_min_boost = 2.0f},
     1,
     {.attempts = 5,
      .successes = 1,
      .total_boost = 9.0f,
      .success_boost = 2.0f,
      .min_boost = 2.0f,
      .lifetime_best_successes = 1,
      .lifetime_attempts_at_best = 5,
      .lifetime_best_total_boost = 9.0f,
      .lifetime_best_success_boost = 2.0f,
      .lifetime_best_min_boost = 2.0f},
     {"New Lifetime Best Run Length (Attempts/Success) for Shot 2: 5/1"}},
    {"ClearedRunChangesNothing",
     {.min_boost = kInf,
      .lifetime_best_successes = 2,
      .lifetime_attempts_at_best = 3,
      .lifetime_best_total_boost = 4.0f,
      .lifetime_best_min_boost = 1.25f},
     0,
     {.min_boost = kInf,
      .lifetime_best_successes = 2,
      .lifetime_attempts_at_best = 3,
      .lifetime_best_total_boost = 4.0f,
      .lifetime_best_min_boost = 1.25f},
     {}},
    {"LeastBoostRuleRunsEvenWithoutAnAttempt",
     {.min_boost = 2.0f, .lifetime_best_min_boost = 3.0f},
     0,
     {.min_boost = 2.0f, .lifetime_best_min_boost = 2.0f},
     {"New Lifetime Best Min Boost (Individual) for Shot 1: 2.000000"}},
    {"SuccessWithoutBoostIsTheLeastBoost",
     {.attempts = 3,
      .successes = 1,
      .total_boost = 6.0f,
      .min_boost = 0.0f,
      .lifetime_best_successes = 2,
      .lifetime_attempts_at_best = 3,
      .lifetime_best_total_boost = 5.0f,
      .lifetime_best_min_boost = 2.5f},
     0,
     {.attempts = 3,
      .successes = 1,
      .total_boost = 6.0f,
      .min_boost = 0.0f,
      .lifetime_best_successes = 2,
      .lifetime_attempts_at_best = 3,
      .lifetime_best_total_boost = 5.0f,
      .lifetime_best_min_boost = 0.0f},
     {"New Lifetime Best Min Boost (Individual) for Shot 1: 0.000000"}},
    {"NewRecordSentinelNeverLowersTheLeastBoost",
     {.attempts = 1, .lifetime_attempts_at_best = 1},
     0,
     {.attempts = 1, .lifetime_attempts_at_best = 1},
     {}},
    {"ClearedSentinelNeverReplacesARealLeastBoost",
     {.attempts = 1,
      .min_boost = kInf,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = 4.0f},
     0,
     {.attempts = 1,
      .min_boost = kInf,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = 4.0f},
     {}},
    {"NotANumberNeverPasses",
     {.attempts = 1,
      .total_boost = std::nanf(""),
      .min_boost = std::nanf(""),
      .lifetime_attempts_at_best = 1,
      .lifetime_best_total_boost = 3.0f},
     0,
     {.attempts = 1,
      .total_boost = std::nanf(""),
      .min_boost = std::nanf(""),
      .lifetime_attempts_at_best = 1,
      .lifetime_best_total_boost = 3.0f},
     {}},
    {"StoredLeastBoostNotANumberIsBeatenByAnyGoal",
     {.attempts = 1,
      .successes = 1,
      .min_boost = 40.0f,
      .lifetime_best_successes = 1,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = std::nanf("")},
     0,
     {.attempts = 1,
      .successes = 1,
      .min_boost = 40.0f,
      .lifetime_best_successes = 1,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = 40.0f},
     {"New Lifetime Best Min Boost (Individual) for Shot 1: 40.000000"}},
    {"StoredLeastBoostNotANumberStaysWithoutAGoal",
     {.attempts = 1,
      .min_boost = kInf,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = std::nanf("")},
     0,
     {.attempts = 1,
      .min_boost = kInf,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = std::nanf("")},
     {}},
    {"ShotNumberOfTheLastIndexDoesNotOverflow",
     {.attempts = 1,
      .successes = 1,
      .min_boost = 2.5f,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = 3.0f},
     std::numeric_limits<std::int32_t>::max(),
     {.attempts = 1,
      .successes = 1,
      .min_boost = 2.5f,
      .lifetime_best_successes = 1,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = 2.5f},
     {"New Lifetime Best Min Boost (Individual) for Shot 2147483648: 2.500000",
      "New Absolute Best Success Count for Shot 2147483648: 1/1"}},
};

class LifetimeBestRules : public testing::TestWithParam<Situation> {};

TEST_P(LifetimeBestRules, UpdateTheRecordAndReportEachChange) {
    const Situation& situation = GetParam();
    ShotStats record = situation.before;
    const std::vector<std::string> lines =
        ApplyLifetimeBestRules(record, static_cast<std::int64_t>(situation.shot_index) + 1);
    EXPECT_TRUE(stats_records::SameRecord(record, situation.after));
    EXPECT_EQ(lines, situation.lines);
}

INSTANTIATE_TEST_SUITE_P(Situations, LifetimeBestRules, testing::ValuesIn(kSituations),
                         [](const testing::TestParamInfo<Situation>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
