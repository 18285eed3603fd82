// The practice journal through the sandbox program and the real module: sim_history, the
// progress on the settings page across a restart, the switch and its check box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <system_error>

#include "tests/support/BuildPaths.h"
#include "tests/support/JournalLines.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Each Run starts a new sandbox process on the same folder_, so a second call in one test is a
// restart: what it shows of the first came from disk.
class JournalSandbox : public TemporaryFolderTest {
protected:
    JournalSandbox() : TemporaryFolderTest("halvaren-journal-e2e-") {}

    // A nonzero exit status fails the test, but the result still comes back so that the caller's
    // own checks run too.
    ProcessResult Run(std::string_view script) {
        ProcessResult result = RunSandboxScript(folder_, script);
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }
    // Lines keep their tag and their order. The bare form is needed for answers such as nohistory,
    // which carry nothing after the tag.
    static std::vector<std::string> Tagged(const ProcessResult& result, const std::string& tag) {
        std::vector<std::string> lines;
        for (const std::string& line : result.out)
            if (line == tag || line.starts_with(tag + " ")) lines.push_back(line);
        return lines;
    }
};

// With two attempts to a run, the four outcomes make two runs of shot 1: goal and miss (50%), then
// goal and goal (100%). The comma in the pack's name makes the journal quote that field, and only
// the first attempt uses boost.
const char* const kTwoRuns =
    "hv_plugin_enabled 1\nhv_max_attempts 2\nsim_training \"Saves, hard\" 2\n"
    "sim_attempt\nsim_boost 0.5\nsim_goal\nsim_wait 0.2\n"
    "sim_attempt\nsim_explode\nsim_wait 0.2\n"
    "sim_attempt\nsim_goal\nsim_wait 0.2\n"
    "sim_attempt\nsim_goal\nsim_wait 0.2\n";

TEST_F(JournalSandbox, HistoryShowsEachOutcomeWithItsUtcTime) {
    const ProcessResult result = Run(std::string("sim_history\n") + kTwoRuns + "sim_history\n");
    const std::vector<std::string> history = Tagged(result, "history");
    EXPECT_THAT(Tagged(result, "nohistory"), ElementsAre("nohistory"));
    // The header and four outcomes; fatal, because the lines below index up to history[4].
    ASSERT_EQ(history.size(), 5u);
    EXPECT_EQ(history[0], "history time_utc,pack,shot,attempt,run_length,result,boost");
    const char* const rest[] = {"1,2,goal,16.666664", "2,2,miss,0.000000", "1,2,goal,0.000000",
                                "2,2,goal,0.000000"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(WithoutJournalTime(history[1 + i]),
                  std::string("history TIME,\"Saves, hard\",1,") + rest[i]);
}

TEST_F(JournalSandbox, ProgressOnThePageComesBackAfterARestart) {
    const ProcessResult played = Run(std::string(kTwoRuns) + "sim_panel\n");
    // The mean is (50 + 100) / 2 = 75, and the streak of 2 is the two goals after the miss.
    const char* const shot_one =
        "panel Shot 1: runs 2, last 100.0%, mean of last 10 75.0%, best 100.0%, streak 2 (best 2)";
    EXPECT_THAT(Tagged(played, "panel"), Contains(shot_one));
    const ProcessResult restarted = Run("sim_training \"Saves, hard\" 2\nsim_panel\n");
    const std::vector<std::string> panel = Tagged(restarted, "panel");
    // Keeps panel.end() - 13 below from pointing before the first line.
    ASSERT_GE(panel.size(), 13u);
    EXPECT_THAT(
        std::vector<std::string>(panel.end() - 13, panel.end()),
        ElementsAre("panel --------------------------------", "panel [ ] Show Goal Streak",
                    "panel [x] Keep Practice Journal", "panel { 0 } Target Consistency %",
                    "panel [ Write Progress Report ] [ Open Progress Report ] "
                    "[ Export to Spreadsheet ]",
                    "panel [ ] Write Stream Files",
                    "panel Progress:", "panel Practise next:", "panel Shot 2: no complete run yet",
                    "panel Shot 1: mean of last 10 75.0%", shot_one,
                    "panel This session:", "panel 0 attempts, 0 goals (0.0%), 0 runs completed."));
}

TEST_F(JournalSandbox, CheckBoxSwitchesTheJournalOffAndTheHostKeepsIt) {
    Run("sim_click \"Keep Practice Journal\"\nhv_keep_history\n");
    // The script never sets hv_keep_history, so the 0 it prints is the value kept from the first
    // process. The same outcomes that gave four rows above now give none.
    const ProcessResult result =
        Run("hv_keep_history\n" + std::string(kTwoRuns) + "sim_history\nsim_panel\n");
    EXPECT_THAT(Tagged(result, "cvar"), ElementsAre("cvar hv_keep_history = 0"));
    EXPECT_THAT(Tagged(result, "nohistory"), ElementsAre("nohistory"));
    EXPECT_THAT(Tagged(result, "panel"), Contains("panel [ ] Keep Practice Journal"));
}

}  // namespace
