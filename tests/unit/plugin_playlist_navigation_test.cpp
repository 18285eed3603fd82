// Following the playlist, driven through the sandbox host: wraps past both ends, the evaluation,
// commit and save of the shot being left, and the cases that take the index as it comes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/FakeStatsHost.h"
#include "tests/support/HarnessTest.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/StatsLogLines.h"

namespace {

using namespace stats_lines;

class PluginPlaylistNavigation : public HarnessTest {};

TEST_F(PluginPlaylistNavigation, WrapsPastBothEndsOfTheTenShotPack) {
    Play("hv_plugin_enabled 1\nsim_training PackA 10");
    EXPECT_EQ(Play("sim_index 3"), (std::vector<std::string>{kSaved, IndexChanged("3")}));
    EXPECT_EQ(Play("sim_index 10"),
              (std::vector<std::string>{LoopedForward("10"), kSaved, IndexChanged("0")}));
    EXPECT_EQ(Play("sim_index -1"),
              (std::vector<std::string>{LoopedBackward("-1", "9"), kSaved, IndexChanged("9")}));
    EXPECT_EQ(Internals(plugin()).current_shot, 9);
    EXPECT_EQ(Play("sim_next"),
              (std::vector<std::string>{LoopedForward("10"), kSaved, IndexChanged("0")}));
    EXPECT_EQ(Play("sim_prev"),
              (std::vector<std::string>{LoopedBackward("-1", "9"), kSaved, IndexChanged("9")}));
    EXPECT_EQ(Play("sim_prev"), (std::vector<std::string>{kSaved, IndexChanged("8")}));
    EXPECT_EQ(Internals(plugin()).current_shot, 8);
}

// An index far past the end still lands on the first shot, not on its remainder.
TEST_F(PluginPlaylistNavigation, AnyIndexPastTheEndGoesToTheFirstShot) {
    Play("hv_plugin_enabled 1\nsim_training PackA 10 4");
    EXPECT_EQ(Play("sim_index 25"),
              (std::vector<std::string>{LoopedForward("25"), kSaved, IndexChanged("0")}));
    EXPECT_EQ(Play("sim_index -7"),
              (std::vector<std::string>{LoopedBackward("-7", "9"), kSaved, IndexChanged("9")}));
}

TEST_F(PluginPlaylistNavigation, SameIndexOnlyDropsTheBoost) {
    Play("hv_plugin_enabled 1\nsim_training PackA 5 2\nsim_attempt\nsim_boost 0.1");
    ASSERT_GT(Internals(plugin()).current_boost, 0.0f);
    EXPECT_EQ(Play("sim_index 2"), std::vector<std::string>{});
    EXPECT_EQ(Internals(plugin()).current_boost, 0.0f);
    EXPECT_EQ(Internals(plugin()).current_shot, 2);
}

// The shot being left keeps its run and its started attempt; its boost so far is dropped, and an
// outcome arriving after the move belongs to the new shot, which has not started an attempt.
TEST_F(PluginPlaylistNavigation, LeavingInMidAttemptAndComingBackContinuesTheRun) {
    Play(
        "hv_plugin_enabled 1\nhv_max_attempts 5\nsim_training PackA 5\nsim_attempt\n"
        "sim_boost 0.1\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_boost 0.1");
    EXPECT_EQ(Play("sim_next"), (std::vector<std::string>{kSaved, IndexChanged("1")}));
    EXPECT_EQ(Internals(plugin()).current_boost, 0.0f);
    EXPECT_EQ(Internals(plugin()).session_table.at(0).attempts, 2);
    EXPECT_EQ(Internals(plugin()).lifetime_store.at("PackA").at(0).attempts, 2)
        << "committed on leaving";
    EXPECT_EQ(Play("sim_goal\nsim_wait 0.2"), std::vector<std::string>{kSkipped});
    EXPECT_EQ(Play("sim_prev\nsim_attempt"),
              (std::vector<std::string>{kSaved, IndexChanged("0"), LongestRun("3"), Started("3")}));
}

TEST_F(PluginPlaylistNavigation, WithoutASessionTableMovesTheShotWithoutASave) {
    Play("hv_plugin_enabled 1\nsim_training Empty 0\nsim_leave");
    EXPECT_EQ(Play("sim_index 4"), std::vector<std::string>{IndexChanged("4")});
    EXPECT_EQ(Internals(plugin()).current_shot, 4);
    EXPECT_TRUE(Internals(plugin()).lifetime_store.empty());
}

// Outside training nothing says how long the pack is: the index is taken as reported. Leaving
// that shot later gives it a record, which the commit carries into the store.
TEST_F(PluginPlaylistNavigation, OutsideTrainingTakesTheIndexAsReported) {
    Play("hv_plugin_enabled 1\nsim_training PackA 3\nsim_leave");
    EXPECT_EQ(Play("sim_index 12"), (std::vector<std::string>{kSaved, IndexChanged("12")}));
    EXPECT_EQ(Play("sim_index -2"), (std::vector<std::string>{kSaved, IndexChanged("-2")}));
    const ShotTable& stored = Internals(plugin()).lifetime_store.at("PackA");
    EXPECT_EQ(stored.count(12), 1u);
    EXPECT_EQ(stored.at(12).attempts, 0);
    EXPECT_EQ(stored.at(12).lifetime_best_min_boost, FLT_MAX);
    EXPECT_EQ(Internals(plugin()).session_table.count(-2), 0u)
        << "the new current shot gets no record here";
}

TEST_F(PluginPlaylistNavigation, DisabledPluginIgnoresTheIndexAndKeepsTheBoost) {
    Play(
        "hv_plugin_enabled 1\nsim_training PackA 5\nsim_attempt\nsim_boost 0.1\n"
        "hv_plugin_enabled 0");
    const float boost = Internals(plugin()).current_boost;
    EXPECT_EQ(Play("sim_index 3"), std::vector<std::string>{});
    EXPECT_EQ(Internals(plugin()).current_shot, 0);
    EXPECT_EQ(Internals(plugin()).current_boost, boost);
}

TEST_F(PluginPlaylistNavigation, MissingParameterBlockIsIgnored) {
    Play("hv_plugin_enabled 1\nsim_training PackA 5\nsim_attempt\nsim_boost 0.1");
    const float boost = Internals(plugin()).current_boost;
    plugin().OnPlaylistIndexChanged(ActorWrapper(), nullptr, "");
    EXPECT_EQ(harness.TakeLogs(), std::vector<std::string>{});
    EXPECT_EQ(Internals(plugin()).current_boost, boost);
}

// The sandbox game always has its game objects in training; without them the index is taken
// as reported, as outside training.
TEST(PluginPlaylistNavigationWithoutGameObjects, TakesTheIndexAsReported) {
    for (const bool in_training : {true, false}) {
        stats_fake::Plugin fake;
        fake.game->shots = 5;
        fake.game->round = 0;
        fake.game->has_state = !in_training;
        fake.game->in_training = in_training;
        std::int32_t index = 9;
        fake.plugin.OnPlaylistIndexChanged(ActorWrapper(), &index, "");
        EXPECT_EQ(fake.console->lines, std::vector<std::string>{IndexChanged("9")});
        EXPECT_EQ(Internals(fake.plugin).current_shot, 9);
    }
}

TEST(PluginPlaylistNavigationWithoutGameObjects, PackWithoutShotsIsNotCorrected) {
    stats_fake::Plugin fake;
    fake.game->shots = 0;
    std::int32_t index = -1;
    fake.plugin.OnPlaylistIndexChanged(ActorWrapper(), &index, "");
    EXPECT_EQ(fake.console->lines, std::vector<std::string>{IndexChanged("-1")});
}

}  // namespace
