// A whole training run through the real plugin module in the halvaren-sandbox program: the bundled
// script of a run to completion, and the bests it leaves coming back in the next game session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using namespace stats_lines;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Plays training sessions in the sandbox program and compares the plugin's log with a full list of
// expected lines, so that a missing, extra or misplaced message fails. TrainingLogs cuts that
// stretch out of the console output, and the stats_lines helpers build the lines to compare it
// with. The fixture's folder serves as the sandbox's home, which is how a second process can start
// from the bests that the first one stored.
class StatsTrainingRun : public TemporaryFolderTest {
protected:
    StatsTrainingRun() : TemporaryFolderTest("halvaren-e2e-stats-") {}

    // The console lines from the pack's set-up on, up to the first line that is not a log line.
    static std::vector<std::string> TrainingLogs(const ProcessResult& run) {
        // If the set-up line is missing, the search ends at out.end() and the result is empty,
        // which fails the comparison in the tests. Any line of another kind printed in the middle
        // of a run ends the list early, so a script used here must not ask for output before its
        // last expected log line.
        auto line = std::find(run.out.begin(), run.out.end(), "log " + Initialized("PackA"));
        std::vector<std::string> logs;
        for (; line != run.out.end() && line->starts_with("log "); ++line)
            logs.push_back(line->substr(4));
        return logs;
    }
};

TEST_F(StatsTrainingRun, BundledScriptPlaysARunToCompletionAndAroundThePlaylist) {
    ProcessResult run = RunProgram(
        SandboxProgram(),
        {"--home", folder_.string(), (SourceDir() / "scripts" / "stats-whole-run.hvs").string()},
        "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.ErrorLines(), IsEmpty());
    // A new longest run is logged as attempts 1, 2 and 3 start, but not for the attempt after
    // completion, which begins a new run at 1. The failure with 3.333333 boost uses less than
    // either success and still gives no least-boost line, as only successes count: that best goes
    // from 16.666664 to 6.666665. At the end, stepping to index -1 wraps to 4 and stepping to 5
    // wraps to 0, so the playlist has five shots, 0 to 4.
    EXPECT_EQ(TrainingLogs(run), (std::vector<std::string>{Initialized("PackA"),
                                                           LongestRun("1"),
                                                           Started("1"),
                                                           Success("1", "16.666664"),
                                                           LeastBoost("1", "16.666664"),
                                                           SuccessCount("1", "1/1"),
                                                           kSaved,
                                                           LongestRun("2"),
                                                           Started("2"),
                                                           Failure("2", "3.333333"),
                                                           kSaved,
                                                           LongestRun("3"),
                                                           Started("3"),
                                                           Success("3", "6.666665"),
                                                           LeastBoost("1", "6.666665"),
                                                           SuccessCount("1", "2/3"),
                                                           kSaved,
                                                           Completed("1"),
                                                           Started("1"),
                                                           Failure("1", "0.000000"),
                                                           kSaved,
                                                           LoopedBackward("-1", "4"),
                                                           kSaved,
                                                           IndexChanged("4"),
                                                           LoopedForward("5"),
                                                           kSaved,
                                                           IndexChanged("0")}));
    const auto file = std::find_if(run.out.begin(), run.out.end(), [](const std::string& line) {
        return line.starts_with("file");
    });
    ASSERT_NE(file, run.out.end());
    // The stored row holds the best run: 2 successes in 3 attempts, the boost of all three (16.67
    // + 3.33 + 6.67), the boost of the two successes (16.67 + 6.67) and the least boost. The
    // fourth attempt, a failure in the next run, leaves it at 2|3.
    EXPECT_THAT(*file, HasSubstr("PackA|0|2|3|26.666660|23.333328|6.666665;"));
}

// The next game session starts from the stored bests: the first run is no longer the longest and
// its success no better, but a success without boost is a new least boost.
TEST_F(StatsTrainingRun, BestsComeBackInTheNextSession) {
    // Leaves a longest run of 3, a best of 2 successes and a least boost of about 6.67, from 0.2
    // seconds of boost at some 33.3 a second.
    ProcessResult first =
        RunSandboxScript(folder_,
                         "hv_plugin_enabled 1\nhv_max_attempts 3\nsim_training PackA 5\n"
                         "sim_attempt\nsim_boost 0.5\nsim_goal\nsim_wait 0.2\n"
                         "sim_attempt\nsim_boost 0.2\nsim_goal\nsim_wait 0.2\n"
                         "sim_attempt\nsim_explode\nsim_wait 0.2\n");
    ASSERT_EQ(first.status, 0) << first.err;

    // A new process on the same home folder, so what it knows of earlier bests can come only from
    // the files there.
    ProcessResult second = RunSandboxScript(
        folder_,
        "hv_plugin_enabled 1\nhv_max_attempts 3\nsim_training PackA 5\n"
        "sim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2\n");
    ASSERT_EQ(second.status, 0) << second.err;
    // Against the stored bests, a run of 2 does not exceed 3 and 1 success does not exceed 2, so
    // neither is logged, while 0 boost is below 6.67. The script stops after 2 of the 3 attempts,
    // hence no completed run in the summary, and 1 goal in 2 gives 50.0%.
    EXPECT_EQ(
        TrainingLogs(second),
        (std::vector<std::string>{Initialized("PackA"), Started("1"), Success("1", "0.000000"),
                                  LeastBoost("1", "0.000000"), kSaved, Started("2"),
                                  Failure("2", "0.000000"), kSaved, kSaved /* at unload */,
                                  "Session summary for PackA: 2 attempts, 1 goal (50.0%), 0 runs "
                                  "completed."}));
}

}  // namespace
