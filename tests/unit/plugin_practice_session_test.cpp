// The target's log line and the session summary as the plugin logs them: the target at its
// boundary, once a run; the summary when the player leaves training, switches packs or unloads.
// And the streaks as the session feeds them, the journal switched off in between.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/HarnessTest.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/StatsLogLines.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* const kGoal = "sim_attempt\nsim_goal\nsim_wait 0.2\n";
const char* const kMiss = "sim_attempt\nsim_explode\nsim_wait 0.2\n";

std::vector<std::string> Matching(const std::vector<std::string>& lines, const char* start) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.starts_with(start); });
    return found;
}

class PluginPracticeSession : public HarnessTest {};

TEST_F(PluginPracticeSession, TargetMetOnceForARunAtOrAboveIt) {
    struct Case {
        const char* target;
        std::vector<std::string> lines;
    };
    // Two runs of four on shot 2: three goals (75%), then two (50%).
    const Case cases[] = {
        {"0", {}},
        {"50",
         {"Target met on shot 2: 75.0% (target 50%).",
          "Target met on shot 2: 50.0% (target 50%)."}},
        {"75", {"Target met on shot 2: 75.0% (target 75%)."}},
        {"76", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Play(std::string("hv_plugin_enabled 1\nhv_max_attempts 4\nsim_training Pack 3 1\n") +
             "hv_target_consistency " + c.target + "\n");
        const std::vector<std::string> logs =
            Play(std::string(kGoal) + kMiss + kGoal + kGoal + kMiss + kGoal + kMiss + kGoal);
        EXPECT_EQ(Matching(logs, "Target met"), c.lines);
        // Each right after the line that completed its run.
        for (std::size_t i = 1; i < logs.size(); ++i) {
            if (!logs[i].starts_with("Target met")) continue;
            EXPECT_TRUE(logs[i - 1].starts_with("Shot 2 completed max attempts.")) << i;
        }
    }
}

TEST_F(PluginPracticeSession, NoTargetLineForARunThatDoesNotComplete) {
    // The run length lowered below the count in mid-run: that run never completes.
    const std::vector<std::string> logs =
        Play(std::string("hv_plugin_enabled 1\nhv_max_attempts 3\nhv_target_consistency 10\n") +
             "sim_training Pack 1\n" + kGoal +
             "sim_attempt\nhv_max_attempts 1\nsim_goal\nsim_wait 0.2\n");
    EXPECT_THAT(Matching(logs, "Target met"), IsEmpty());
}

TEST_F(PluginPracticeSession, SummaryWhenThePlayerLeavesTraining) {
    Play(std::string("hv_plugin_enabled 1\nhv_max_attempts 2\nsim_training \"Saves, hard\" 3\n") +
         kGoal + kMiss + "sim_next\n" + kGoal + kGoal + "sim_next\n" + kMiss);
    // Still in training: the watch keeps asking and says nothing.
    EXPECT_THAT(Play("sim_wait 5"), IsEmpty());
    EXPECT_THAT(Play("sim_leave\nsim_wait 1"),
                ElementsAre("Session summary for Saves, hard: 5 attempts, 3 goals (60.0%), 2 "
                            "runs completed. Best run improved on shots 1 and 2."));
    // Summarised once: nothing more to say, when the watch or the unload come.
    EXPECT_THAT(Play("sim_wait 5"), IsEmpty());
    EXPECT_THAT(Matching(Play("plugin unload halvaren"), "Session summary"), IsEmpty());
}

TEST_F(PluginPracticeSession, SummaryWhenThePlayerSwitchesPacks) {
    Play(std::string("hv_plugin_enabled 1\nsim_training A 2\n") + kGoal);
    // A new play test of the same pack is no switch.
    EXPECT_THAT(Matching(Play("sim_playtest"), "Session summary"), IsEmpty());
    EXPECT_THAT(Play("sim_training B 2"),
                ElementsAre(stats_lines::Initialized("B"),
                            "Session summary for A: 1 attempt, 1 goal (100.0%), 0 runs "
                            "completed. Best run improved on shot 1."));
    // B played nothing yet: nothing to summarise when switching back.
    EXPECT_THAT(Matching(Play("sim_training A 2"), "Session summary"), IsEmpty());
}

TEST_F(PluginPracticeSession, SummaryWhenThePluginUnloadsAfterTheSave) {
    Play(std::string("hv_plugin_enabled 1\nsim_training A 2\n") + kMiss);
    const std::vector<std::string> logs = Play("plugin unload halvaren");
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back(), "Session summary for A: 1 attempt, 0 goals (0.0%), 0 runs completed.");
    EXPECT_EQ(Matching(logs, "Session summary").size(), 1u);
}

TEST_F(PluginPracticeSession, NothingPlayedNothingSummarised) {
    const std::vector<std::string> logs = Play(
        "hv_plugin_enabled 1\nsim_training A 2\nsim_training B 2\nsim_leave\nsim_wait 2\n"
        "plugin unload halvaren");
    EXPECT_THAT(Matching(logs, "Session summary"), IsEmpty());
}

// Reloaded in mid-training, the plugin has no pack until the next play test: the outcomes it
// records meanwhile are kept for no pack, and no summary names an empty one.
TEST_F(PluginPracticeSession, NoSummaryWithoutAPack) {
    Play("hv_plugin_enabled 1\nsim_training A 2\nplugin unload halvaren\nplugin load halvaren");
    const std::vector<std::string> logs = Play(std::string(kGoal) + "plugin unload halvaren");
    ASSERT_THAT(Matching(logs, "SUCCESS recorded"), testing::SizeIs(1));
    EXPECT_THAT(Matching(logs, "Session summary"), IsEmpty());
}

// A goal and a ball explosion for one attempt are both recorded; the summary counts the attempt
// once and its goals as the run does, so that it agrees with the run it completed.
TEST_F(PluginPracticeSession, SummaryOfADoubleOutcomeAgreesWithTheRun) {
    const std::vector<std::string> logs =
        Play(std::string("hv_plugin_enabled 1\nhv_max_attempts 2\nhv_target_consistency 100\n") +
             "sim_training A 1\nsim_attempt\nsim_goal\nsim_explode\nsim_wait 0.2\n" + kGoal +
             "plugin unload halvaren");
    EXPECT_THAT(Matching(logs, "Target met"),
                ElementsAre("Target met on shot 1: 100.0% (target 100%)."));
    EXPECT_THAT(Matching(logs, "Session summary"),
                ElementsAre("Session summary for A: 2 attempts, 2 goals (100.0%), 1 run "
                            "completed. Best run improved on shot 1."));
}

// The session feeds the streak only through the journal's outcomes: switched off, the journal
// leaves a gap, and the streak starts again after it.
TEST_F(PluginPracticeSession, StreakFollowsTheJournalSwitchedOffInBetween) {
    Play(std::string("hv_plugin_enabled 1\nhv_max_attempts 5\nsim_training A 1\n") + kGoal + kGoal +
         "hv_keep_history 0\n" + kMiss + "hv_keep_history 1\n" + kGoal);
    const ShotProgress& shot = Internals(plugin()).journal_side.trends().shots().at(0);
    EXPECT_EQ(shot.streak, 1);
    EXPECT_EQ(shot.best_streak, 2);
    Play(std::string(kGoal) + kGoal + kGoal);  // attempt 5 completes the run; 1 and 2 follow
    EXPECT_EQ(Internals(plugin()).journal_side.trends().shots().at(0).streak, 4);
    EXPECT_EQ(Internals(plugin()).journal_side.trends().shots().at(0).best_streak, 4);
}

}  // namespace
