// Session set-up for a pack and the two resets, driven through the sandbox host; the one state the
// sandbox cannot reach (in training without game objects) through the fake host.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sandbox/host/Host.h"
#include "stats/ShotRules.h"
#include "tests/support/FakeStatsHost.h"
#include "tests/support/HarnessTest.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/StatsRecords.h"

namespace {

using namespace stats_lines;
using stats_records::SameRecord;
using stats_records::SameTable;

// Expected as min_boost in a cleared run, and as the least lifetime boost wherever set-up drops
// the stored one.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A stored shot: lifetime fields only, as the stats file gives them back.
ShotStats Stored(std::int32_t successes, std::int32_t attempts, float total, float success,
                 float least) {
    // The run fields not named here keep the struct's defaults. min_boost is spelled out so that
    // the same record can stand both in the store and in the table set-up is expected to build
    // from it.
    return {.min_boost = kInf,
            .lifetime_best_successes = successes,
            .lifetime_attempts_at_best = attempts,
            .lifetime_best_total_boost = total,
            .lifetime_best_success_boost = success,
            .lifetime_best_min_boost = least};
}

// Never played, then set up: a cleared run, and the least boost still the new record's FLT_MAX.
const ShotStats kFreshCleared = {.min_boost = kInf};

// Play runs console commands separated by newlines and gives back the lines logged meanwhile, so
// comparing its whole result also shows that nothing else was logged. Calls made straight on the
// plugin are checked through harness.TakeLogs() in the same way. The fixtures for the two resets
// derive from this one.
class PluginSessionSetup : public HarnessTest {};

TEST_F(PluginSessionSetup, PackBAfterPackAStoresAAndBuildsBFromItsStoredShots) {
    // Indices count from 0, and shot 1 is left out on purpose: the three-shot set-up below has to
    // fill that gap with a fresh record.
    Internals(plugin()).lifetime_store["PackB"] = {{0, Stored(4, 5, 12.0f, 8.0f, 1.5f)},
                                                   {2, Stored(1, 3, 2.0f, 2.0f, 2.0f)}};
    // The second attempt gets no outcome before the pack changes. The summary below therefore
    // counts 1 attempt, while the record stored for shot 0 holds 2.
    Play(
        "hv_plugin_enabled 1\nsim_training PackA 2\nsim_attempt\nsim_boost 0.1\nsim_goal\n"
        "sim_wait 0.2\nsim_attempt\nsim_boost 0.1");
    // A copy, taken before the switch, because set-up replaces the session table with PackB's.
    const ShotTable played_a = Internals(plugin()).session_table;
    // The summary of the pack left behind follows the set-up's line.
    EXPECT_EQ(Play("sim_training PackB 3 1"),
              (std::vector<std::string>{Initialized("PackB"),
                                        "Session summary for PackA: 1 attempt, 1 goal (100.0%), "
                                        "0 runs completed. Best run improved on shot 1."}));

    EXPECT_TRUE(SameTable(Internals(plugin()).lifetime_store.at("PackA"), played_a));
    EXPECT_EQ(Internals(plugin()).lifetime_store.at("PackA").at(0).attempts, 2)
        << "run fields go along";
    EXPECT_TRUE(
        SameTable(Internals(plugin()).session_table, {{0, Stored(4, 5, 12.0f, 8.0f, 1.5f)},
                                                      {1, kFreshCleared},
                                                      {2, Stored(1, 3, 2.0f, 2.0f, 2.0f)}}));
    EXPECT_EQ(Internals(plugin()).active_pack, "PackB");
    EXPECT_EQ(Internals(plugin()).current_shot, 1);
    // The boost used in PackA's open attempt does not leak into PackB.
    EXPECT_EQ(Internals(plugin()).current_boost, 0.0f);
}

TEST_F(PluginSessionSetup, SamePackAgainKeepsTheBestsAndClearsTheRuns) {
    // One scored attempt and one still open, out of five, leave the run unfinished, so the second
    // set-up has run fields to clear.
    Play(
        "hv_plugin_enabled 1\nhv_max_attempts 5\nsim_training PackA 3\nsim_attempt\n"
        "sim_boost 0.1\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_boost 0.1");
    const ShotTable before = Internals(plugin()).session_table;
    // A second set-up of the same pack logs its own line only; no summary follows, since no pack
    // was left behind.
    EXPECT_EQ(Play("sim_playtest"), std::vector<std::string>{Initialized("PackA")});
    EXPECT_TRUE(SameTable(Internals(plugin()).lifetime_store.at("PackA"), before));
    ShotTable expected;
    // The expectation comes from the plugin's own ClearedRun rule, applied to each record as it
    // stood before: lifetime bests stay, run fields go.
    for (const auto& [index, record] : before) expected[index] = ClearedRun(record);
    EXPECT_TRUE(SameTable(Internals(plugin()).session_table, expected));
    EXPECT_EQ(Internals(plugin()).current_boost, 0.0f);
    // Two attempts were made before, yet this one is numbered 1, so the count really restarted.
    EXPECT_EQ(Play("sim_attempt"), std::vector<std::string>{Started("1")});
}

TEST_F(PluginSessionSetup, StoredShotsOutsideThePackAreLeftOutAndDroppedByTheNextCommit) {
    // A pack of three has shots 0 to 2, so the record at 5 belongs to no shot of it.
    Internals(plugin()).lifetime_store["PackA"] = {{0, Stored(2, 2, 3.0f, 3.0f, 1.5f)},
                                                   {5, Stored(1, 1, 1.0f, 1.0f, 1.0f)}};
    Play("hv_plugin_enabled 1\nsim_training PackA 3");
    EXPECT_TRUE(
        SameTable(Internals(plugin()).session_table,
                  {{0, Stored(2, 2, 3.0f, 3.0f, 1.5f)}, {1, kFreshCleared}, {2, kFreshCleared}}));
    EXPECT_EQ(Internals(plugin()).lifetime_store.at("PackA").count(5), 1u)
        << "set-up alone changes no store";
    // The failed attempt is an outcome, and its commit puts the three-shot session table in place
    // of the stored pack. That is how index 5 disappears and the size becomes 3.
    Play("sim_attempt\nsim_explode\nsim_wait 0.2");
    EXPECT_EQ(Internals(plugin()).lifetime_store.at("PackA").count(5), 0u);
    EXPECT_EQ(Internals(plugin()).lifetime_store.at("PackA").size(), 3u);
}

// Least boosts below 1.0 are not carried into a session; every other value is.
TEST_F(PluginSessionSetup, LeastBoostBelowOneIsDropped) {
    // 0.999 and 1.0 sit on either side of the limit. NaN must come through as NaN: it is not below
    // 1.0, so a check turned round to "keep if at least 1.0" would drop it and fail here. The
    // loops and the pack size below all rely on there being nine values.
    const float stored[] = {0.5f, 0.0f, 0.999f, -2.0f, 1.0f, 7.25f, FLT_MAX, kInf, std::nanf("")};
    const float expected[] = {kInf, kInf, kInf, kInf, 1.0f, 7.25f, FLT_MAX, kInf, std::nanf("")};
    ShotTable& pack = Internals(plugin()).lifetime_store["PackA"];
    for (int shot = 0; shot < 9; ++shot) pack[shot] = Stored(1, 1, 1.0f, 1.0f, stored[shot]);
    Play("sim_training PackA 9");
    for (int shot = 0; shot < 9; ++shot) {
        SCOPED_TRACE(stored[shot]);
        // SameRecord has to count two NaNs as equal for the last value to pass, which a plain ==
        // would not do.
        EXPECT_TRUE(SameRecord(Internals(plugin()).session_table.at(shot),
                               Stored(1, 1, 1.0f, 1.0f, expected[shot])));
    }
}

TEST_F(PluginSessionSetup, PackWithoutShotsGivesAnEmptyTableAndStillLogs) {
    EXPECT_EQ(Play("sim_training Empty 0"), std::vector<std::string>{Initialized("Empty")});
    EXPECT_TRUE(Internals(plugin()).session_table.empty());
    EXPECT_EQ(Internals(plugin()).active_pack, "Empty");
}

// The round is neither clamped to the pack nor used to enlarge the table: with shots 0 to 2, round
// 7 gives current_shot 7 and still three records. Code that looks up the current shot cannot
// assume it is there.
TEST_F(PluginSessionSetup, RoundOutsideThePackIsTakenOverUnchanged) {
    Play("sim_training PackA 3");
    harness.host().game().game_state().round = 7;
    EXPECT_EQ(Play("sim_playtest"), std::vector<std::string>{Initialized("PackA")});
    EXPECT_EQ(Internals(plugin()).current_shot, 7);
    EXPECT_EQ(Internals(plugin()).session_table.size(), 3u);
}

TEST_F(PluginSessionSetup, OutsideTrainingCommitsTheOldPackAndLeavesEverythingEmpty) {
    Play("hv_plugin_enabled 1\nsim_training PackA 3 2\nsim_attempt\nsim_leave");
    // Set by hand so that the zero expected at the end can only come from set-up.
    Internals(plugin()).current_boost = 4.0f;
    // Called directly, with training already left: the pack name comes out empty, but the table of
    // the pack played before is committed first.
    plugin().InitializeSessionStats();
    EXPECT_EQ(harness.TakeLogs(), std::vector<std::string>{Initialized("")});
    // The attempt was made in round 2, so it is stored under that index, even though it never had
    // an outcome.
    EXPECT_EQ(Internals(plugin()).lifetime_store.at("PackA").at(2).attempts, 1);
    EXPECT_TRUE(Internals(plugin()).session_table.empty());
    EXPECT_EQ(Internals(plugin()).active_pack, "");
    EXPECT_EQ(Internals(plugin()).current_shot, 0);
    EXPECT_EQ(Internals(plugin()).current_boost, 0.0f);
}

// Set-up does not look at the enabled setting.
TEST_F(PluginSessionSetup, RunsWhileThePluginIsDisabled) {
    EXPECT_EQ(Play("hv_plugin_enabled 0\nsim_training PackA 2"),
              std::vector<std::string>{Initialized("PackA")});
    EXPECT_EQ(Internals(plugin()).session_table.size(), 2u);
}

// In training, but the game state or its training view is missing: nothing to build and nothing
// logged, though the old pack is still committed.
TEST(PluginSessionSetupWithoutGameObjects, LeavesTheTableEmptyAndLogsNothing) {
    // The fake host can take the game state away while training goes on. Its pack is named "Fifty
    // Shots", the key looked up in the store below.
    stats_fake::Plugin fake;
    fake.game->shots = 3;
    fake.game->round = 1;
    fake.plugin.InitializeSessionStats();
    // Without a filled table first, the empty one expected later would prove nothing.
    ASSERT_EQ(Internals(fake.plugin).session_table.size(), 3u);
    // Leaves an attempt on shot 1 that only the session table is known to hold, for the next
    // set-up to commit.
    fake.plugin.OnTrainingShotAttempt();
    fake.console->lines.clear();

    fake.game->has_state = false;
    fake.plugin.InitializeSessionStats();
    EXPECT_EQ(fake.console->lines, std::vector<std::string>{});
    EXPECT_EQ(Internals(fake.plugin).lifetime_store.at("Fifty Shots").at(1).attempts, 1);
    EXPECT_TRUE(Internals(fake.plugin).session_table.empty());
    EXPECT_EQ(Internals(fake.plugin).active_pack, "");
    EXPECT_EQ(Internals(fake.plugin).current_shot, 0);
}

class PluginLifetimeReset : public PluginSessionSetup {};

TEST_F(PluginLifetimeReset, WithoutAnActivePackIsRefused) {
    // A stored pack that must survive: with no active pack, the reset has no name to erase and
    // stops before touching the store.
    Internals(plugin()).lifetime_store["PackA"] = {{0, Stored(1, 1, 1.0f, 1.0f, 1.0f)}};
    plugin().ResetLifetimeStats();
    EXPECT_EQ(harness.TakeLogs(), std::vector<std::string>{kNoActivePack});
    EXPECT_EQ(Internals(plugin()).lifetime_store.size(), 1u);
}

TEST_F(PluginLifetimeReset, ErasesThePackAndRebuildsItsTableWithoutTheOldBests) {
    Play("hv_plugin_enabled 1\nsim_training PackA 2 1\nsim_attempt\nsim_goal\nsim_wait 0.2");
    ASSERT_EQ(Internals(plugin()).lifetime_store.count("PackA"), 1u);
    plugin().ResetLifetimeStats();
    // The order counts: the pack is erased, its table is rebuilt, and then the store is saved
    // without it.
    EXPECT_EQ(SavesMarked(harness.TakeLogs()),
              (std::vector<std::string>{LifetimeCleared("PackA"), Initialized("PackA"), kAnySave}));
    // Set-up normally commits the outgoing table. Here that must not happen, or the rebuild would
    // put the erased bests straight back.
    EXPECT_TRUE(Internals(plugin()).lifetime_store.empty());
    EXPECT_TRUE(
        SameTable(Internals(plugin()).session_table, {{0, kFreshCleared}, {1, kFreshCleared}}));
    EXPECT_EQ(Internals(plugin()).current_shot, 1);
    // The next outcome commits and saves the pack afresh.
    EXPECT_EQ(Play("sim_attempt\nsim_explode\nsim_wait 0.2"),
              (std::vector<std::string>{LongestRun("1"), Started("1"), Failure("1", "0.000000"),
                                        kSaved}));
    // The goal scored before the reset would have given 1; the failed attempt alone gives 0.
    EXPECT_EQ(Internals(plugin()).lifetime_store.at("PackA").at(1).lifetime_best_successes, 0);
}

TEST_F(PluginLifetimeReset, OfAPackTheStoreDoesNotHoldStillRebuildsAndSaves) {
    Internals(plugin()).lifetime_store["Other"] = {{0, Stored(1, 1, 1.0f, 1.0f, 1.0f)}};
    Play("sim_training PackA 2");
    // A best held only in the session table. The reset must clear it too, although the store has
    // nothing to erase for this pack.
    Internals(plugin()).session_table.at(0).lifetime_best_successes = 3;
    plugin().ResetLifetimeStats();
    EXPECT_EQ(SavesMarked(harness.TakeLogs()),
              (std::vector<std::string>{"No saved lifetime stats found for pack: PackA.",
                                        Initialized("PackA"), kAnySave}));
    EXPECT_EQ(Internals(plugin()).lifetime_store.count("PackA"), 0u);
    EXPECT_EQ(Internals(plugin()).lifetime_store.count("Other"), 1u);
    EXPECT_EQ(Internals(plugin()).session_table.at(0).lifetime_best_successes, 0);
}

TEST_F(PluginLifetimeReset, AfterLeavingTrainingErasesTheLastPackAndEmptiesTheSession) {
    // Leaving training does not clear the active pack by itself, so the reset still knows that
    // PackA is meant.
    Play(
        "hv_plugin_enabled 1\nsim_training PackA 2\nsim_attempt\nsim_goal\nsim_wait 0.2\n"
        "sim_leave");
    plugin().ResetLifetimeStats();
    // Set-up now finds no training, so the pack changes from PackA to an empty name, and PackA's
    // summary follows as on any change of pack.
    EXPECT_EQ(SavesMarked(harness.TakeLogs()),
              (std::vector<std::string>{LifetimeCleared("PackA"), Initialized(""),
                                        "Session summary for PackA: 1 attempt, 1 goal (100.0%), "
                                        "0 runs completed. Best run improved on shot 1.",
                                        kAnySave}));
    EXPECT_TRUE(Internals(plugin()).lifetime_store.empty());
    EXPECT_TRUE(Internals(plugin()).session_table.empty());
    EXPECT_EQ(Internals(plugin()).active_pack, "");
}

class PluginSessionReset : public PluginSessionSetup {};

TEST_F(PluginSessionReset, ClearsEveryRunInMidRunAndKeepsTheRest) {
    // Shot 0 has one scored attempt; shot 1 has one scored and one still open. Clearing only the
    // current shot would leave shot 0's run behind and fail.
    Play(
        "hv_plugin_enabled 1\nhv_max_attempts 5\nsim_training PackA 3\nsim_attempt\n"
        "sim_boost 0.1\nsim_goal\nsim_wait 0.2\nsim_next\nsim_attempt\nsim_boost 0.1\nsim_goal\n"
        "sim_wait 0.2\nsim_attempt\nsim_boost 0.1");
    const ShotTable before = Internals(plugin()).session_table;
    // The open attempt is in the session table but not yet in the store, so a commit made by the
    // reset would show up as a difference from this copy.
    const LifetimeStore store_before = Internals(plugin()).lifetime_store;
    plugin().ResetSessionStats();
    EXPECT_EQ(harness.TakeLogs(), std::vector<std::string>{kSessionReset});
    ShotTable expected;
    for (const auto& [index, record] : before) expected[index] = ClearedRun(record);
    EXPECT_TRUE(SameTable(Internals(plugin()).session_table, expected));
    EXPECT_TRUE(SameTable(Internals(plugin()).lifetime_store.at("PackA"), store_before.at("PackA")))
        << "no commit";
    // A session reset stays on the shot being played; only the runs and the boost start over.
    EXPECT_EQ(Internals(plugin()).current_shot, 1);
    EXPECT_EQ(Internals(plugin()).current_boost, 0.0f);
    EXPECT_EQ(Play("sim_attempt"), std::vector<std::string>{Started("1")});
}

// No pack has been set up, so there is no record to clear, yet the boost is still zeroed and the
// reset line still logged.
TEST_F(PluginSessionReset, WithAnEmptyTableOnlyZeroesTheBoost) {
    Internals(plugin()).current_boost = 3.0f;
    plugin().ResetSessionStats();
    EXPECT_EQ(harness.TakeLogs(), std::vector<std::string>{kSessionReset});
    EXPECT_TRUE(Internals(plugin()).session_table.empty());
    EXPECT_EQ(Internals(plugin()).current_boost, 0.0f);
}

}  // namespace
