// Runs of attempts driven through the sandbox host: attempt starts, boost, outcomes, completion,
// overruns and run lengths that change in mid-run.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/HarnessTest.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/StatsLogLines.h"

namespace {

using namespace stats_lines;

// Boost ticks at 120 a second: 0.1 s is 12 ticks, 0.2 s 24, 0.5 s 60.
const std::string k12Ticks = "3.333333";
const std::string k24Ticks = "6.666665";
const std::string k60Ticks = "16.666664";
// The helpers build whole log lines that are compared as text, so a boost has to match to its
// sixth decimal; this is the text of an outcome that had no boost counted.
const std::string kNone = "0.000000";

class PluginAttemptTracking : public HarnessTest {
protected:
    // Enabled, in training with a pack of five shots at shot `round`; the set-up's lines are
    // dropped.
    void Enter(const std::string& max_attempts, const std::string& round = "0") {
        // `max_attempts` goes in as console text, which is how a case can pass "-3". `round`
        // counts from zero, so the default "0" is the shot that the lines call 1.
        harness.RunAll("hv_plugin_enabled 1\nhv_max_attempts " + max_attempts +
                       "\nsim_training PackA 5 " + round);
        // Without this the first `Play` of a test would also return the set-up's lines, and its
        // comparison with the exact list would fail.
        harness.TakeLogs();
    }
    // Gives the live record, not a copy, by zero-based index. `at` throws for a shot that has no
    // record, so a lookup cannot create one by accident.
    ShotStats& Shot(int index) { return Internals(plugin()).session_table.at(index); }
};

// Follows one run of three: goal with 60 ticks of boost, miss with 12, goal with 24. The wait of
// 0.2 s after each outcome covers two delays, 0.1 s until the outcome is recorded and 0.1 s more
// until the automatic reset, so the next step starts with nothing pending.
TEST_F(PluginAttemptTracking, WholeRunToCompletionThenANewRun) {
    Enter("3");
    EXPECT_EQ(
        Play("sim_attempt\nsim_boost 0.5\nsim_goal\nsim_wait 0.2"),
        (std::vector<std::string>{LongestRun("1"), Started("1"), Success("1", k60Ticks),
                                  LeastBoost("1", k60Ticks), SuccessCount("1", "1/1"), kSaved}));
    EXPECT_EQ(
        Play("sim_attempt\nsim_boost 0.1\nsim_explode\nsim_wait 0.2"),
        (std::vector<std::string>{LongestRun("2"), Started("2"), Failure("2", k12Ticks), kSaved}));
    EXPECT_EQ(Shot(0).attempts, 2);
    EXPECT_EQ(Shot(0).successes, 1);
    // 16.666664 + 3.333333 = 19.999997: the miss adds to the total, while the boost of successes
    // stays at what the goal used.
    EXPECT_NEAR(Shot(0).total_boost, 20.0f, 1e-4);
    EXPECT_NEAR(Shot(0).success_boost, 16.666664f, 1e-4);

    // The last attempt's boost is counted too; the evaluation and the save come before the
    // completion line.
    EXPECT_EQ(Play("sim_attempt\nsim_boost 0.2\nsim_goal\nsim_wait 0.2"),
              (std::vector<std::string>{LongestRun("3"), Started("3"), Success("3", k24Ticks),
                                        LeastBoost("1", k24Ticks), SuccessCount("1", "2/3"), kSaved,
                                        Completed("1")}));
    // Completion clears the run fields of the record and keeps its lifetime fields, so both groups
    // are read from the same shot.
    const ShotStats& done = Shot(0);
    EXPECT_EQ(done.attempts, 0);
    EXPECT_EQ(done.successes, 0);
    EXPECT_EQ(done.total_boost, 0.0f);
    EXPECT_EQ(done.success_boost, 0.0f);
    // An empty run's least boost is infinity rather than zero; zero would look like a goal scored
    // without boost, which no later goal could beat.
    EXPECT_TRUE(std::isinf(done.min_boost));
    EXPECT_EQ(done.lifetime_best_successes, 2);
    EXPECT_EQ(done.lifetime_attempts_at_best, 3);
    // Total 16.666664 + 3.333333 + 6.666665, successes 16.666664 + 6.666665; the least is the
    // third attempt's 6.666665, lower than the first goal's 16.666664.
    EXPECT_NEAR(done.lifetime_best_total_boost, 26.666662f, 1e-4);
    EXPECT_NEAR(done.lifetime_best_success_boost, 23.333330f, 1e-4);
    EXPECT_NEAR(done.lifetime_best_min_boost, 6.666665f, 1e-6);
    // The flag has to be down before the next step, where `sim_reset` stands for the player's own
    // reset and must be logged as a failure.
    EXPECT_FALSE(Internals(harness.plugin()).self_reset_pending)
        << "the plugin's own reset was swallowed";

    // A run no longer than the longest so far raises nothing; a reset by the player is a failure.
    EXPECT_EQ(Play("sim_attempt\nsim_reset\nsim_wait 0.2"),
              (std::vector<std::string>{Started("1"), Failure("1", kNone), kSaved}));
    // The new run stands at 0 of 1, so the best of 2 out of 3 must survive this commit.
    const ShotStats& stored = Internals(harness.plugin()).lifetime_store.at("PackA").at(0);
    EXPECT_EQ(stored.attempts, 1) << "the commit carries the run fields along";
    EXPECT_EQ(stored.lifetime_best_successes, 2);
    EXPECT_EQ(stored.lifetime_attempts_at_best, 3);
}

// Only the least boost, success count and completion lines carry the shot number, here 3 for index
// 2; the others carry the attempt number, here 1.
TEST_F(PluginAttemptTracking, ShotNumbersInTheLinesCountFromOne) {
    Enter("1", "2");
    EXPECT_EQ(Play("sim_attempt\nsim_goal\nsim_wait 0.2"),
              (std::vector<std::string>{LongestRun("1"), Started("1"), Success("1", kNone),
                                        LeastBoost("3", kNone), SuccessCount("3", "1/1"), kSaved,
                                        Completed("3")}));
    // A goal without boost sets a real best of zero; it is not taken for a missing value.
    EXPECT_EQ(Shot(2).lifetime_best_min_boost, 0.0f);
}

// How a run behaves with each kind of run length, and how boost reaches an outcome.
struct Scenario {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    const char* max_attempts;
    // Console commands separated by newlines, run in a single `Play` after `Enter`.
    const char* script;
    // The complete log of the script in order, without the set-up's lines.
    std::vector<std::string> lines;
};

// Test logs name a case by its name, not by the bytes of the whole case.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// The rows pin how the attempt count relates to the run length. Boost counts while the count is
// not above the length, and a run completes when the two are equal. Lowered to 2 at attempt 3, the
// run gets neither: 0.1 s of boost is logged as zero, no completion follows, and the next start
// forces a reset. A forced reset leaves the run at attempt 1, so with length 0 the count is above
// it again at once, while with length 2 boost counts. At count 0 an outcome is skipped. In the
// tie-breaker row both runs end at 1 of 2, and 3.333333 beats 6.666665.
const std::vector<Scenario> kScenarios = {
    {"RunLengthOneCompletesEveryOutcome",
     "1",
     "sim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), Success("1", kNone), LeastBoost("1", kNone),
      SuccessCount("1", "1/1"), kSaved, Completed("1"), Started("1"), Failure("1", kNone), kSaved,
      Completed("1")}},
    {"RunLengthZeroForcesEveryStartAndCountsNoBoost",
     "0",
     "sim_attempt\nsim_boost 0.1\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_boost 0.1\n"
     "sim_explode\nsim_wait 0.2",
     {kForcedReset, Success("1", kNone), LeastBoost("1", kNone), RunLength("1", "1/1"), kSaved,
      kForcedReset, Failure("1", kNone), kSaved}},
    {"NegativeRunLengthBehavesAsZero",
     "-3",
     "sim_attempt\nsim_boost 0.1\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_boost 0.1\n"
     "sim_explode\nsim_wait 0.2",
     {kForcedReset, Success("1", kNone), LeastBoost("1", kNone), RunLength("1", "1/1"), kSaved,
      kForcedReset, Failure("1", kNone), kSaved}},
    {"LoweredBelowTheCountStopsBoostAndCompletionThenForcesAReset",
     "5",
     "sim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\n"
     "hv_max_attempts 2\nsim_boost 0.1\nsim_explode\nsim_wait 0.2\nsim_attempt",
     {LongestRun("1"), Started("1"), Success("1", kNone), LeastBoost("1", kNone),
      SuccessCount("1", "1/1"), kSaved, LongestRun("2"), Started("2"), Success("2", kNone),
      SuccessCount("1", "2/2"), kSaved, LongestRun("3"), Started("3"), Failure("3", kNone), kSaved,
      kForcedReset}},
    {"RaisedInMidRunGoesOnToTheNewLength",
     "2",
     "sim_attempt\nsim_explode\nsim_wait 0.2\nsim_attempt\nhv_max_attempts 3\nsim_explode\n"
     "sim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), Failure("1", kNone), kSaved, LongestRun("2"), Started("2"),
      Failure("2", kNone), kSaved, LongestRun("3"), Started("3"), Failure("3", kNone), kSaved,
      Completed("1")}},
    {"EqualRunWithLessBoostTakesTheTieBreaker",
     "2",
     "sim_attempt\nsim_boost 0.2\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2\n"
     "sim_attempt\nsim_boost 0.1\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2",
     {LongestRun("1"),
      Started("1"),
      Success("1", k24Ticks),
      LeastBoost("1", k24Ticks),
      SuccessCount("1", "1/1"),
      kSaved,
      LongestRun("2"),
      Started("2"),
      Failure("2", kNone),
      kSaved,
      Completed("1"),
      Started("1"),
      Success("1", k12Ticks),
      LeastBoost("1", k12Ticks),
      kSaved,
      Started("2"),
      Failure("2", kNone),
      TieBreaker("1"),
      kSaved,
      Completed("1")}},
    {"StartWithoutTheLastOutcomeIsAnOverrun",
     "2",
     "sim_attempt\nsim_attempt\nsim_attempt\nsim_boost 0.1\nsim_goal\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), LongestRun("2"), Started("2"), kForcedReset,
      Success("1", k12Ticks), LeastBoost("1", k12Ticks), SuccessCount("1", "1/1"), kSaved}},
    {"BoostBeforeTheFirstAttemptIsZeroedByTheStart",
     "3",
     "sim_boost 0.5\nsim_attempt\nsim_boost 0.1\nsim_goal\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), Success("1", k12Ticks), LeastBoost("1", k12Ticks),
      SuccessCount("1", "1/1"), kSaved}},
    {"DrivingWithoutBoostCountsNothing",
     "3",
     "sim_attempt\nsim_drive 0.5\nsim_boost 0.1\nsim_drive 0.2\nsim_explode\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), Failure("1", k12Ticks), kSaved}},
    {"NoCarNoBoost",
     "3",
     "sim_attempt\nsim_nocar\nsim_boost 0.5\nsim_car\nsim_boost 0.1\nsim_explode\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), Failure("1", k12Ticks), kSaved}},
    {"DisabledPluginStartsCountsAndSchedulesNothing",
     "3",
     "hv_plugin_enabled 0\nsim_attempt\nhv_plugin_enabled 1\nsim_attempt\nhv_plugin_enabled 0\n"
     "sim_boost 0.5\nsim_goal\nsim_wait 0.2\nhv_plugin_enabled 1\nsim_boost 0.1\nsim_goal\n"
     "sim_wait 0.2",
     {LongestRun("1"), Started("1"), Success("1", k12Ticks), LeastBoost("1", k12Ticks),
      SuccessCount("1", "1/1"), kSaved}},
    {"OutcomeAlreadyScheduledIsRecordedWhenDisabledMeanwhile",
     "3",
     "sim_attempt\nsim_goal\nhv_plugin_enabled 0\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), Success("1", kNone), LeastBoost("1", kNone),
      SuccessCount("1", "1/1"), kSaved}},
    {"SecondOutcomeOfOneAttemptIsRecordedToo",
     "3",
     "sim_attempt\nsim_boost 0.1\nsim_goal\nsim_explode\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), Success("1", k12Ticks), LeastBoost("1", k12Ticks),
      SuccessCount("1", "1/1"), kSaved, Failure("1", kNone), kSaved}},
    {"SecondOutcomeAfterCompletionIsSkipped",
     "1",
     "sim_attempt\nsim_goal\nsim_explode\nsim_wait 0.2",
     {LongestRun("1"), Started("1"), Success("1", kNone), LeastBoost("1", kNone),
      SuccessCount("1", "1/1"), kSaved, Completed("1"), kSkipped}},
    {"OutcomeBeforeAnyAttemptIsSkipped", "3", "sim_goal\nsim_wait 0.2", {kSkipped}},
};

// Adds the scenario parameter to the fixture above, so that the cases share its `Enter`.
class PluginAttemptScenarios : public PluginAttemptTracking,
                               public testing::WithParamInterface<Scenario> {};

TEST_P(PluginAttemptScenarios, LogEveryStepInOrder) {
    Enter(GetParam().max_attempts);
    // Compares the whole list, so an extra, missing or misplaced line fails the case as well as a
    // wrong one.
    EXPECT_EQ(Play(GetParam().script), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Runs, PluginAttemptScenarios, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             // Without this generator GoogleTest would number the cases, and
                             // adding a row in the middle would rename those after it.
                             return std::string(info.param.name);
                         });

// Each tick adds 0.277777775 in double precision to the float counter; summing in float instead
// already differs in the last bit after three ticks.
TEST_F(PluginAttemptTracking, BoostCounterAddsInDoublePrecision) {
    // The holds last 3, 12 and 600 ticks. The first two give about 0.833333 and 3.333333; the long
    // one lets the rounding of each store into the float add up.
    const struct {
        const char* seconds;
        // The exact bits of the expected float; a comparison with a tolerance would accept the
        // last-bit difference this test is there to catch.
        std::uint32_t bits;
    } holds[] = {{"0.025", 0x3F555555}, {"0.1", 0x40555553}, {"5", 0x4326AA83}};
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.seconds);
        Enter("3");
        // `sim_attempt` zeroes the counter, so no hold adds to the one before. No outcome follows,
        // because recording one would use the boost up before it is read.
        harness.RunAll(std::string("sim_attempt\nsim_boost ") + hold.seconds);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Internals(harness.plugin()).current_boost),
                  hold.bits);
    }
}

// Every recorded outcome resets the shot 0.1 s later, also one that cannot complete its run. With
// the plugin disabled before the reset runs, its flag stays up where it can be seen.
TEST_F(PluginAttemptTracking, EveryOutcomeSchedulesTheAutomaticReset) {
    // With length 0 the attempt cannot complete its run; with 3 it is the first of three.
    for (const char* max_attempts : {"0", "3"}) {
        SCOPED_TRACE(max_attempts);
        Enter(max_attempts);
        // The wait ends once the outcome is recorded and before its reset is due, so disabling the
        // plugin falls between the two.
        harness.RunAll("sim_attempt\nsim_explode\nsim_wait 0.1\nhv_plugin_enabled 0");
        EXPECT_FALSE(Internals(harness.plugin()).self_reset_pending);
        harness.RunAll("sim_wait 0.1");
        EXPECT_TRUE(Internals(harness.plugin()).self_reset_pending);
        // The disabled plugin leaves the flag up; still set, it would fail the first check of the
        // next round.
        Internals(harness.plugin()).self_reset_pending = false;
    }
}

TEST_F(PluginAttemptTracking, SkippedOutcomeKeepsTheBoostAndSchedulesNoReset) {
    Enter("3");
    // No attempt has started, so the goal is skipped after 0.1 s. The plugin is then disabled and
    // given 0.2 s more, in which a wrongly scheduled reset would run and leave its flag up.
    harness.RunAll("sim_boost 0.1\nsim_goal\nsim_wait 0.1\nhv_plugin_enabled 0\nsim_wait 0.2");
    EXPECT_EQ(harness.TakeLogs(), std::vector<std::string>{kSkipped});
    EXPECT_FALSE(Internals(harness.plugin()).self_reset_pending);
    // The 12 ticks are still there: a skipped outcome does not use up the boost as a recorded one
    // does.
    EXPECT_NEAR(Internals(harness.plugin()).current_boost, 3.333333f, 1e-5);
}

// A shot outside the pack, taken over from the playlist outside training, has no record.
TEST_F(PluginAttemptTracking, OutcomeForAShotWithoutARecordIsDroppedSilently) {
    Enter("3");
    harness.RunAll("sim_leave\nsim_index 12");
    harness.TakeLogs();
    // Stops the test here if the move failed, since the call below would then act on a shot that
    // has a record.
    ASSERT_EQ(Internals(harness.plugin()).current_shot, 12);
    // Calls the handler directly, so the outcome is dealt with at once instead of after the delay
    // that a scripted goal has.
    harness.plugin().HandleAttempt(true);
    harness.RunAll("hv_plugin_enabled 0\nsim_wait 0.2");
    // Not even the skipped line is logged, unlike for a shot that has a record but no started
    // attempt.
    EXPECT_EQ(harness.TakeLogs(), std::vector<std::string>{});
    EXPECT_FALSE(Internals(harness.plugin()).self_reset_pending);
    // `count` looks without inserting, so this shows that the dropped outcome created no record
    // for shot 12.
    EXPECT_EQ(Internals(harness.plugin()).session_table.count(12), 0u);
}

}  // namespace
