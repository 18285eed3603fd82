// The in-process harness as the other suites use it: the plugin loaded from its linked code,
// driven by script lines, its fields and log lines looked at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sandbox/host/Host.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/StatsLogLines.h"

namespace {

using ::testing::ElementsAre;

TEST(PluginHarness, LoadsThePluginIntoAFreshHome) {
    PluginHarness harness;
    EXPECT_TRUE(std::filesystem::is_directory(harness.home() / "data"));
    EXPECT_EQ(Internals(harness.plugin()).stats_file_path,
              (harness.home() / "data" / "Halvaren.data").string());
    // Takes what was logged since the plugin loaded. The path line must come first, and the check
    // for an empty list has to stop the test before front(), which is undefined on an empty
    // vector.
    std::vector<std::string> logs = harness.TakeLogs();
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.front(), stats_lines::PathSet(Internals(harness.plugin()).stats_file_path));
}

TEST(PluginHarness, VariablesReachTheCachedSettingsThroughTheirCallbacks) {
    PluginHarness harness;
    harness.RunAll("hv_plugin_enabled 1\nhv_max_attempts 5\nhv_text_scale 1.5\ntoggle_halvaren");
    EXPECT_TRUE(Internals(harness.plugin()).plugin_enabled);
    EXPECT_EQ(Internals(harness.plugin()).max_attempts, 5);
    EXPECT_EQ(Internals(harness.plugin()).text_scale, 1.5f);
    EXPECT_TRUE(Internals(harness.plugin()).window_open);
    // Drops whatever the four commands above printed, so the exact match below sees only the
    // answer to the query. A variable's name without a value prints its current value, here 1
    // after the toggle.
    harness.TakeLines();
    harness.RunAll("hv_window_open");
    EXPECT_THAT(harness.TakeLines(), ElementsAre("cvar hv_window_open = 1"));
}

TEST(PluginHarness, RefusedLinesReturnFalseWithAReason) {
    PluginHarness harness;
    EXPECT_FALSE(harness.Run("no_such_command"));
    EXPECT_FALSE(harness.Run("sim_training PackA"));
    EXPECT_FALSE(harness.Run("sim_wait soon"));
    // One error for each refused line. Comment and empty lines count as success.
    EXPECT_EQ(harness.TakeErrors().size(), 3u);
    EXPECT_TRUE(harness.Run("# a comment"));
    EXPECT_TRUE(harness.Run(""));
}

TEST(PluginHarness, ReloadGivesANewPluginObjectThatSeesTheKeptVariables) {
    PluginHarness harness;
    harness.RunAll("hv_max_attempts 7\nplugin unload halvaren");
    EXPECT_EQ(harness.host().plugin(), nullptr);
    harness.RunAll("plugin load halvaren");
    // The 7 was set on the plugin object that has since been unloaded, so the new object can only
    // have it from the variable kept by the host.
    EXPECT_EQ(Internals(harness.plugin()).max_attempts, 7);
    EXPECT_FALSE(harness.Run("plugin load halvaren"));
}

TEST(PluginHarness, DeferredCallsWaitForTheVirtualClock) {
    PluginHarness harness;
    harness.RunAll("hv_plugin_enabled 1\nsim_training PackA 3\nsim_attempt\nsim_goal");
    EXPECT_EQ(harness.host().timers().pending(), 1u);
    // 0.049 s brings the clock to 49000 microseconds, where the call must still be pending;
    // another 0.001 s makes exactly 50000.
    harness.RunAll("sim_wait 0.049");
    EXPECT_EQ(harness.host().timers().pending(), 1u);
    harness.RunAll("sim_wait 0.001");
    EXPECT_EQ(harness.host().timers().now(), 50000);
}

}  // namespace
