// The overlay and the settings page through the real sandbox program and the real module: one
// smoke test a path (the page with its table, a click on a check box and on the buttons, the
// overlay). What the page and the overlay show in detail is the unit suites' concern.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <system_error>

#include "tests/support/BuildPaths.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays short console scripts through the sandbox and compares the page and overlay it prints with
// exact texts. Each test hands one script to Run, which plays it in the test's own temporary
// folder, then picks the printed lines by their tag ("panel", "draw", "cvar", "log"), with the tag
// itself left out. Run does not look at the exit status, so a test has to assert it before it
// reads the lines.
class SandboxPresentation : public TemporaryFolderTest {
protected:
    SandboxPresentation() : TemporaryFolderTest("halvaren-ui-") {}

    ProcessResult Run(std::string_view script) { return RunSandboxScript(folder_, script); }
};

TEST_F(SandboxPresentation, ShotTableOfAPackPlayed) {
    // The percent signs in the pack name must reach the page as plain text: a name used as a
    // format string would come out changed. Half a second of boost at about 33.3 a second gives
    // the 16.7 in the table.
    const ProcessResult result =
        Run("hv_plugin_enabled 1\n"
            "sim_training \"Saves 100% %s\" 2\n"
            "sim_attempt\n"
            "sim_boost 0.5\n"
            "sim_goal\n"
            "sim_wait 1\n"
            "sim_panel\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> panel = result.Tagged("panel");
    // Has to stop the test on a mismatch, because the index and iterator ranges below reach up to
    // element 18 and would run past the end of a shorter page.
    ASSERT_EQ(panel.size(), 31u);
    EXPECT_EQ(panel[13], "Active Pack: Saves 100% %s");
    EXPECT_THAT(std::vector<std::string>(panel.begin() + 14, panel.begin() + 18),
                ElementsAre("Shot # Success/Best Attempts/Best Consistency Avg Boost (All) "
                            "Avg Boost (Success/Best) Min Boost (Curr/Best)",
                            "--------------------------------",
                            "1 1/1 1/1 100.0%/100.0% 16.7 16.7/16.7 16.7/16.7",
                            "2 0/0 0/0 0.0%/0.0% 0.0 0.0/0.0 0.0/0.0"));
    // One attempt of a run of ten: nothing complete yet.
    EXPECT_THAT(std::vector<std::string>(panel.begin() + 18, panel.end()),
                ElementsAre("--------------------------------", "[ ] Show Goal Streak",
                            "[x] Keep Practice Journal", "{ 0 } Target Consistency %",
                            "[ Write Progress Report ] [ Open Progress Report ] "
                            "[ Export to Spreadsheet ]",
                            "[ ] Write Stream Files", "Progress:", "Practise next:",
                            "Shot 1: no complete run yet", "Shot 2: no complete run yet",
                            "No complete runs in the practice journal yet.", "This session:",
                            "1 attempt, 1 goal (100.0%), 0 runs completed. Best run improved on "
                            "shot 1."));
}

TEST_F(SandboxPresentation, CheckboxTurnsTheOverlayOnAndStoresTheVariable) {
    // Three frames are asked for: before the click, with the overlay on, and after toggle_halvaren
    // has turned it off again.
    const ProcessResult result =
        Run("hv_plugin_enabled 1\n"
            "sim_training Pack 2\n"
            "sim_frame\n"
            "sim_click \"Show In-Game Stats\"\n"
            "hv_window_open\n"
            "sim_frame\n"
            "toggle_halvaren\n"
            "sim_frame\n"
            "sim_panel\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.Tagged("cvar"), ElementsAre("hv_window_open = 1"));
    // The match covers the draw lines of all three frames together, so these four texts also show
    // that the first and last frames drew nothing.
    EXPECT_THAT(result.Tagged("draw"),
                ElementsAre("100 200 2 2 Current Shot: 1", "100 240 2 2 Attempts: 0/10 (Best: 0)",
                            "100 280 2 2 Successes: 0 / Best: 0",
                            "100 320 2 2 Consistency: 0.0% (Best: 0.0%)"));
    EXPECT_THAT(result.Tagged("panel"), Contains("[ ] Show In-Game Stats"));
}

TEST_F(SandboxPresentation, ButtonsActAtTheFirstClick) {
    // Each button gets a single click, so one that needed a second would fail here. The reset
    // comes before the save, which is why the save finds nothing to write.
    const ProcessResult result =
        Run("hv_plugin_enabled 1\n"
            "sim_training Pack 1\n"
            "sim_attempt\n"
            "sim_goal\n"
            "sim_wait 1\n"
            "sim_click \"Reset Lifetime Stats\"\n"
            "sim_click \"Manually Save Lifetime Stats\"\n"
            "sim_panel\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> logs = result.Tagged("log");
    EXPECT_THAT(logs, Contains(stats_lines::LifetimeCleared("Pack")));
    EXPECT_THAT(logs, Contains(stats_lines::kNothingToSave));
    // The goal had made this row 1/1; after the reset both the current run and the best are back
    // to zero.
    EXPECT_THAT(result.Tagged("panel"), Contains("1 0/0 0/0 0.0%/0.0% 0.0 0.0/0.0 0.0/0.0"));
}

TEST_F(SandboxPresentation, OverlayOutsideTrainingDrawsNothing) {
    // The overlay is switched on throughout, so only being outside training can keep it blank: the
    // first frame comes before any pack, the second after leaving one.
    const ProcessResult result =
        Run("hv_plugin_enabled 1\n"
            "hv_window_open 1\n"
            "sim_frame\n"
            "sim_training Pack 1\n"
            "sim_leave\n"
            "sim_frame\n");
    // A script that failed early would draw nothing either, so the empty result below counts only
    // once the status is known to be 0.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.Tagged("draw"), IsEmpty());
}

}  // namespace
