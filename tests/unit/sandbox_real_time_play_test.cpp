// The window's real-time game: the clock follows the wall clock, input ticks 120 times a second
// only while a car exists, timers in between at their own times, and no burst of ticks after a
// script line that moved the clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "sandbox/view/RealTimePlay.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/ProbePlugin.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using namespace std::chrono_literals;
using probe::journal;
using probe::ProbeHost;
using sandbox::RealTimePlay;
using ::testing::ElementsAre;

class RealTimePlayTest : public TemporaryFolderTest {
protected:
    RealTimePlayTest() : TemporaryFolderTest("halvaren-real-time-") {}
};

TEST_F(RealTimePlayTest, TicksAt120PerSecondWithTimersAtTheirOwnTimes) {
    ProbeHost host(folder_, probe::NoteTicksAndATimer);
    host.Run({"sim_training Pack 3"});
    journal.clear();
    RealTimePlay play(host.host());
    play.SetBoostHeld(true);
    play.CatchUp(30ms);  // ticks at 8333, 16667 and 25000 us
    play.SetBoostHeld(false);
    play.CatchUp(55ms);  // 33333, 41667, the timer at 50000, then the tick due with it
    EXPECT_EQ(host.host().timers().now(), 55000);
    EXPECT_THAT(journal,
                ElementsAre("boost", "boost", "boost", "drive", "drive", "timer", "drive"));
    journal.clear();
    play.CatchUp(1055ms);
    EXPECT_EQ(journal.size(), 120u);
}

TEST_F(RealTimePlayTest, NoTicksWhileThereIsNoCarButTimePasses) {
    ProbeHost host(folder_, probe::NoteTicksAndATimer);
    RealTimePlay play(host.host());
    play.CatchUp(100ms);  // not in training: no car
    host.Run({"sim_training Pack 3", "sim_nocar"});
    play.CatchUp(200ms);
    EXPECT_THAT(journal, ElementsAre("onLoad with handles", "timer"));
    EXPECT_EQ(host.host().timers().now(), 200000);
    host.Run({"sim_car"});
    play.CatchUp(225ms);
    EXPECT_THAT(journal, ElementsAre("onLoad with handles", "timer", "drive", "drive", "drive"));
}

// sim_wait and sim_boost from the console move the clock at once; real time goes on from there.
TEST_F(RealTimePlayTest, AScriptLineThatMovedTheClockOwesNoTicks) {
    ProbeHost host(folder_, probe::NoteTicksAndATimer);
    host.Run({"sim_training Pack 3"});
    RealTimePlay play(host.host());
    play.CatchUp(500ms);
    host.Run({"sim_wait 10"});
    journal.clear();
    play.CatchUp(600ms);
    EXPECT_EQ(journal.size(), 12u);
    EXPECT_EQ(host.host().timers().now(), 10600000);
}

// The plugin counts a second of boost held in the window as it counts sim_boost 1.
TEST(RealTimePlayWithThePlugin, ASecondOfBoostHeldCountsAsSimBoost) {
    const char* const set_up = "hv_plugin_enabled 1\nsim_training Pack 2\nsim_attempt\n";
    std::vector<std::string> scripted;
    {
        PluginHarness harness;
        harness.RunAll(set_up);
        harness.TakeLogs();  // they name the harness's own home
        harness.RunAll("sim_boost 1\nsim_goal\nsim_wait 0.2\n");
        scripted = harness.TakeLogs();
    }
    PluginHarness harness;
    harness.RunAll(set_up);
    harness.TakeLogs();
    RealTimePlay play(harness.host());
    play.SetBoostHeld(true);
    play.CatchUp(1s);
    play.SetBoostHeld(false);
    harness.RunAll("sim_goal\n");
    play.CatchUp(1200ms);
    EXPECT_EQ(harness.TakeLogs(), scripted);
}

}  // namespace
