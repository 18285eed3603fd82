// The lifetime-best rules as a table: a record before, the evaluation, what it takes into the bests
// and the lines it logs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "stats/LifetimeBest.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/StatsRecords.h"

namespace {

using stats_lines::LeastBoost;
using stats_lines::RunLength;
using stats_lines::SuccessCount;
using stats_lines::TieBreaker;

// The least boost of a cleared run: no goal yet, so any goal's boost is lower.
constexpr float kInf = std::numeric_limits<float>::infinity();

// What the rules take from the run into the bests; nothing else of the record changes.
enum Change {
    kNothing,
    kLeastBoost,  // the run's least boost becomes the least boost ever
    // The least boost ever is not part of this, as it has a rule of its own. In the tie-breaker
    // row the run's 2.0 leaves the stored 1.5 in place although the run becomes the best.
    kBestRun,     // the run (successes, attempts and both boosts) becomes the best run
    kBoth,
};

struct Situation {
    const char* name;
    // Fields that a row leaves out keep the defaults of ShotStats.
    ShotStats before;
    std::int32_t shot_index;  // the current shot; the lines show it plus one
    Change change;
    std::vector<std::string> lines;
};

// Builds the expected record from the one before. It copies only from the run's fields to the
// lifetime fields, so a rule that touched a run field would show up as a difference. The record
// comes in by value and the table's row stays as it was.
ShotStats After(ShotStats record, Change change) {
    if (change == kLeastBoost || change == kBoth) record.lifetime_best_min_boost = record.min_boost;
    if (change == kBestRun || change == kBoth) {
        record.lifetime_best_successes = record.successes;
        record.lifetime_attempts_at_best = record.attempts;
        record.lifetime_best_total_boost = record.total_boost;
        record.lifetime_best_success_boost = record.success_boost;
    }
    return record;
}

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

// Changes one field of a copy, so the three tie rows differ only in total boost: against a best of
// 40.0, a total of 35.0 wins, while 40.0 and 41.0 do not.
ShotStats With(ShotStats record, float total_boost) {
    record.total_boost = total_boost;
    return record;
}

// The least-boost rule comes first and is independent of the run rules, so its line leads. A
// longer run then wins even with fewer successes: 5 attempts with 1 success replace 4 with 3. Next
// come more successes, which can lower the attempts at best, as 7 out of 7 replaces 6 out of 10.
// Less total boost decides only when both counts are equal. The two texts differ in order:
// RunLength shows attempts/successes, SuccessCount successes/attempts. A stored least boost that
// is not a number needs care, as every ordering comparison with it is false, yet a goal must
// replace it.
const std::vector<Situation> kSituations = {
    {"FailureWithinTheBestRunChangesNothing",
     {.attempts = 1, .total_boost = 5.0f, .lifetime_attempts_at_best = 1},
     0,
     kNothing,
     {}},
    {"FirstSuccessSetsLeastBoostThenSuccessCount",
     {.attempts = 2,
      .successes = 1,
      .total_boost = 8.0f,
      .success_boost = 3.0f,
      .min_boost = 3.0f,
      .lifetime_attempts_at_best = 2},
     4,
     kBoth,
     {LeastBoost("5", "3.000000"), SuccessCount("5", "1/2")}},
    {"EqualRunWithLessBoostTakesTheTieBreaker", kTieRun, 2, kBestRun, {TieBreaker("3")}},
    {"EqualRunWithEqualBoostIsNoTieBreaker", With(kTieRun, 40.0f), 2, kNothing, {}},
    {"EqualRunWithMoreBoostIsNoTieBreaker", With(kTieRun, 41.0f), 2, kNothing, {}},
    {"FewerSuccessesWithLessBoostIsNoTieBreaker",
     {.attempts = 10,
      .successes = 5,
      .total_boost = 1.0f,
      .lifetime_best_successes = 6,
      .lifetime_attempts_at_best = 10,
      .lifetime_best_total_boost = 40.0f},
     0,
     kNothing,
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
     kBestRun,
     {SuccessCount("1", "7/7")}},
    {"AttemptWithoutTheStartRaiseTakesTheRunLengthRule",
     {.attempts = 1, .successes = 1, .min_boost = 0.0f},
     0,
     kBoth,
     {LeastBoost("1", "0.000000"), RunLength("1", "1/1")}},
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
     kBestRun,
     {RunLength("2", "5/1")}},
    {"ClearedRunChangesNothing",
     {.min_boost = kInf,
      .lifetime_best_successes = 2,
      .lifetime_attempts_at_best = 3,
      .lifetime_best_total_boost = 4.0f,
      .lifetime_best_min_boost = 1.25f},
     0,
     kNothing,
     {}},
    {"LeastBoostRuleRunsEvenWithoutAnAttempt",
     {.min_boost = 2.0f, .lifetime_best_min_boost = 3.0f},
     0,
     kLeastBoost,
     {LeastBoost("1", "2.000000")}},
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
     kLeastBoost,
     {LeastBoost("1", "0.000000")}},
    {"NewRecordSentinelNeverLowersTheLeastBoost",
     {.attempts = 1, .lifetime_attempts_at_best = 1},
     0,
     kNothing,
     {}},
    {"ClearedSentinelNeverReplacesARealLeastBoost",
     {.attempts = 1,
      .min_boost = kInf,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = 4.0f},
     0,
     kNothing,
     {}},
    {"NotANumberNeverPasses",
     {.attempts = 1,
      .total_boost = std::nanf(""),
      .min_boost = std::nanf(""),
      .lifetime_attempts_at_best = 1,
      .lifetime_best_total_boost = 3.0f},
     0,
     kNothing,
     {}},
    {"StoredLeastBoostNotANumberIsBeatenByAnyGoal",
     {.attempts = 1,
      .successes = 1,
      .min_boost = 40.0f,
      .lifetime_best_successes = 1,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = std::nanf("")},
     0,
     kLeastBoost,
     {LeastBoost("1", "40.000000")}},
    {"StoredLeastBoostNotANumberStaysWithoutAGoal",
     {.attempts = 1,
      .min_boost = kInf,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = std::nanf("")},
     0,
     kNothing,
     {}},
    {"ShotNumberOfTheLastIndexDoesNotOverflow",
     {.attempts = 1,
      .successes = 1,
      .min_boost = 2.5f,
      .lifetime_attempts_at_best = 1,
      .lifetime_best_min_boost = 3.0f},
     std::numeric_limits<std::int32_t>::max(),
     kBoth,
     {LeastBoost("2147483648", "2.500000"), SuccessCount("2147483648", "1/1")}},
};

class LifetimeBestRules : public testing::TestWithParam<Situation> {};

TEST_P(LifetimeBestRules, UpdateTheRecordAndReportEachChange) {
    const Situation& situation = GetParam();
    // A copy, because the rules change the record in place and the row is needed again for the
    // expected result.
    ShotStats record = situation.before;
    // Widened before the 1 is added: for the greatest 32-bit index the sum is 2147483648, which
    // would overflow an int32_t.
    const std::vector<std::string> lines =
        ApplyLifetimeBestRules(record, static_cast<std::int64_t>(situation.shot_index) + 1);
    // Some rows hold values that are not a number. These never equal themselves, so a plain == on
    // such a field would fail even for an unchanged record.
    EXPECT_TRUE(stats_records::SameRecord(record, After(situation.before, situation.change)));
    EXPECT_EQ(lines, situation.lines);
}

INSTANTIATE_TEST_SUITE_P(Situations, LifetimeBestRules, testing::ValuesIn(kSituations),
                         [](const testing::TestParamInfo<Situation>& info) {
                             // The name becomes part of the test's name, so rows need unique names
                             // of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
