// The virtual clock: delays in whole microseconds, timers in due-time order, ties in the order
// they were set, and timers set by timers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sandbox/host/TimerQueue.h"

namespace {

using sandbox::TimerQueue;
using ::testing::ElementsAre;

// Half a microsecond rounds up: 0.0000004 s gives 0, 0.0000005 s gives 1 and 0.0000015 s gives 2.
// Negative and not-a-number delays become 0. Huge and infinite ones stop at 2^50, since 1e30 s
// would be 1e36 microseconds, far beyond a 64-bit integer.
TEST(TimerQueue, DelaysRoundToTheNearestMicrosecond) {
    struct Case {
        double seconds;
        std::int64_t microseconds;
    } cases[] = {
        {0.05f, 50000},     // the plugin's outcome delay, a float a little above 0.05
        {0.1f, 100000},     // its reset delay
        {1.0 / 120, 8333},  // one input tick
        {0.0000004, 0},
        {0.0000005, 1},
        {0.0000015, 2},
        {0.0, 0},
        {-1.0, 0},
        {std::nan(""), 0},
        {1e30, std::int64_t{1} << 50},
        {std::numeric_limits<double>::infinity(), std::int64_t{1} << 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimerQueue::DelayMicroseconds(c.seconds), c.microseconds) << c.seconds;
}

TEST(TimerQueue, RunsInDueTimeOrderWithTiesInSettingOrder) {
    TimerQueue timers;
    std::vector<std::string> ran;
    auto record = [&](std::string name) {
        // The name is captured by value because record's parameter is gone by the time the timer
        // runs.
        return [&ran, &timers, name] { ran.push_back(name + "@" + std::to_string(timers.now())); };
    };
    timers.Schedule(0.1, record("c"));
    timers.Schedule(0.05, record("a"));
    timers.Schedule(0.1, record("d"));
    timers.Schedule(0.05, record("b"));
    // One microsecond short of 100000, so the two later timers must still wait.
    timers.AdvanceTo(99999);
    EXPECT_THAT(ran, ElementsAre("a@50000", "b@50000"));
    timers.AdvanceTo(100000);
    EXPECT_THAT(ran, ElementsAre("a@50000", "b@50000", "c@100000", "d@100000"));
    EXPECT_EQ(timers.pending(), 0u);
}

TEST(TimerQueue, TimersSetByATimerRunWhenTheyFallDueWithinTheSameAdvance) {
    TimerQueue timers;
    std::vector<std::int64_t> ran_at;
    timers.Schedule(0.05, [&] {
        ran_at.push_back(timers.now());
        // The delay counts from the time of the running timer, 50000, and not from the 200000 that
        // the advance is heading for.
        timers.Schedule(0.1, [&] { ran_at.push_back(timers.now()); });  // due at 150000
        timers.Schedule(0.0, [&] { ran_at.push_back(timers.now()); });  // due at once
        timers.Schedule(0.2, [&] { ran_at.push_back(timers.now()); });  // after the advance
    });
    timers.AdvanceTo(200000);
    EXPECT_THAT(ran_at, ElementsAre(50000, 50000, 150000));
    // The clock ends at the time asked for, not at that of the last timer run. The timer due at
    // 250000 is still pending.
    EXPECT_EQ(timers.now(), 200000);
    EXPECT_EQ(timers.pending(), 1u);
}

TEST(TimerQueue, TheClockNeverGoesBack) {
    TimerQueue timers;
    timers.AdvanceTo(500);
    timers.AdvanceTo(100);
    EXPECT_EQ(timers.now(), 500);
    bool ran = false;
    timers.Schedule(0.0, [&] { ran = true; });
    // An advance that moves the clock by nothing must still run what is due now.
    timers.AdvanceTo(timers.now());
    EXPECT_TRUE(ran);
}

}  // namespace
