// The practice guidance through the sandbox program and the real module: a session that meets
// the target on one shot, the page's lines, the overlay's streak line with hv_show_streak 1 (and
// the overlay as before with 0), and the session summary when the player leaves training.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/BuildPaths.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GuidanceSandbox : public TemporaryFolderTest {
protected:
    GuidanceSandbox() : TemporaryFolderTest("halvaren-guidance-e2e-") {}

    ProcessResult Run(std::string_view script) {
        ProcessResult result = RunSandboxScript(folder_, script);
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }
    // The page's lines from "Progress:" on.
    static std::vector<std::string> Progress(const ProcessResult& result) {
        const std::vector<std::string> panel = result.Tagged("panel");
        return {std::find(panel.begin(), panel.end(), "Progress:"), panel.end()};
    }
};

// A pack of three shots, runs of three: shot 1 two goals and a miss (66.7%), shot 2 three goals
// (100%), shot 3 untouched.
const char* const kSession =
    "hv_plugin_enabled 1\nhv_window_open 1\nhv_max_attempts 3\nhv_target_consistency 75\n"
    "sim_training Aerials 3\n"
    "sim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_goal\nsim_wait 0.2\n"
    "sim_attempt\nsim_explode\nsim_wait 0.2\n"
    "sim_next\n"
    "sim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_goal\nsim_wait 0.2\n"
    "sim_attempt\nsim_goal\nsim_wait 0.2\n";

TEST_F(GuidanceSandbox, TargetMetOnOneShotAndThePagesLines) {
    const ProcessResult result = Run(std::string(kSession) + "sim_panel\n");
    std::vector<std::string> targets;
    for (const std::string& line : result.Tagged("log"))
        if (line.starts_with("Target met")) targets.push_back(line);
    EXPECT_THAT(targets, ElementsAre("Target met on shot 2: 100.0% (target 75%)."));
    const std::vector<std::string> progress = Progress(result);
    ASSERT_FALSE(progress.empty());
    EXPECT_THAT(
        progress,
        ElementsAre(
            "Progress:", "Target: 75%, met by the last run of 1 of 3 shots",
            "Practise next:", "Shot 3: no complete run yet", "Shot 1: mean of last 10 66.7%",
            "Shot 2: mean of last 10 100.0%",
            "Shot 1: runs 1, last 66.7%, mean of last 10 66.7%, best 66.7%, streak 0 (best 2)",
            "The chart of its runs appears after the second complete run.",
            "Shot 2: runs 1, last 100.0%, mean of last 10 100.0%, best 100.0%, streak 3 (best 3)",
            "The chart of its runs appears after the second complete run.", "This session:",
            "6 attempts, 5 goals (83.3%), 2 runs completed. Best run improved on shots 1 and 2."));
    // The target's slider stands after the journal's check box.
    const std::vector<std::string> panel = result.Tagged("panel");
    const auto journal = std::find(panel.begin(), panel.end(), "[x] Keep Practice Journal");
    ASSERT_NE(journal, panel.end());
    EXPECT_EQ(*(journal + 1), "{ 75 } Target Consistency %");
}

TEST_F(GuidanceSandbox, StreakLineInTheOverlayOnlyWhenAskedFor) {
    const ProcessResult result = Run(std::string(kSession) +
                                     "sim_frame\nhv_show_streak 1\nsim_frame\nhv_show_streak 0\n"
                                     "sim_frame\n");
    const std::vector<std::string> today = {
        "100 200 2 2 Current Shot: 2", "100 240 2 2 Attempts: 0/3 (Best: 3)",
        "100 280 2 2 Successes: 0 / Best: 3", "100 320 2 2 Consistency: 0.0% (Best: 100.0%)"};
    std::vector<std::string> expected = today;
    expected.insert(expected.end(), today.begin(), today.end());
    expected.push_back("100 360 2 2 Streak: 3 (Best: 3)");
    expected.insert(expected.end(), today.begin(), today.end());
    EXPECT_EQ(result.Tagged("draw"), expected);

    // The next game session: the streak comes back from the journal.
    const ProcessResult next = Run("hv_show_streak 1\nsim_training Aerials 3 1\nsim_frame\n");
    const std::vector<std::string> drawn = next.Tagged("draw");
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), "100 360 2 2 Streak: 3 (Best: 3)");
}

TEST_F(GuidanceSandbox, SummaryWhenLeavingTraining) {
    const ProcessResult result = Run(std::string(kSession) + "sim_leave\nsim_wait 1\nsim_panel\n");
    const std::vector<std::string> logs = result.Tagged("log");
    const std::string summary =
        "Session summary for Aerials: 6 attempts, 5 goals (83.3%), 2 runs completed. Best run "
        "improved on shots 1 and 2.";
    EXPECT_EQ(std::count(logs.begin(), logs.end(), summary), 1);  // not again at the end
    // Logged while the script ran, before the page and the unload.
    const auto at = std::find(result.out.begin(), result.out.end(), "log " + summary);
    const auto page = std::find(result.out.begin(), result.out.end(), "panel Progress:");
    EXPECT_LT(at, page);
    EXPECT_THAT(Progress(result), Contains("0 attempts, 0 goals (0.0%), 0 runs completed."));
}

// The target from the console: the host holds it within 0 to 100, the plugin in whole percents;
// the page's slider and line, and the console, show the value in force.
TEST_F(GuidanceSandbox, TheTargetStaysWithin0To100AtTheConsoleAndOnThePage) {
    struct Case {
        const char* set;
        const char* shown;
    };
    const Case cases[] = {{"150", "100"}, {"-10", "0"}, {"12.5", "13"}, {"75", "75"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const ProcessResult result =
            Run(std::string("sim_training Aerials 2\nhv_target_consistency ") + c.set +
                "\nhv_target_consistency\nsim_panel\n");
        EXPECT_THAT(result.Tagged("cvar"),
                    ElementsAre(std::string("hv_target_consistency = ") + c.shown));
        EXPECT_THAT(result.Tagged("panel"),
                    Contains(std::string("{ ") + c.shown + " } Target Consistency %"));
        if (std::string(c.shown) != "0") {
            EXPECT_THAT(Progress(result), Contains(std::string("Target: ") + c.shown +
                                                   "%, met by the last run of 0 of 2 shots"));
        }
    }
}

}  // namespace
