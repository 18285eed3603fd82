// The sandbox's queue of Execute callbacks: taken from any thread, run on the game thread in the
// order they came, round by round, until none is left; closed with the plugin's module.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sandbox/host/ExecuteQueue.h"

namespace {

using sandbox::ExecuteQueue;

TEST(ExecuteQueue, TakesCallbacksFromAnyThreadAndRunsEachOnceInTheOrderEachThreadGaveThem) {
    ExecuteQueue queue;
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::map<int, std::vector<int>> seen;  // touched on this thread only, by the callbacks
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&queue, &seen, t] {
            for (int i = 0; i < kEach; ++i) queue.Add([&seen, t, i] { seen[t].push_back(i); });
        });
    }
    for (std::thread& thread : threads) thread.join();
    queue.RunUntilEmpty();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [thread, order] : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kEach)) << thread;
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

// A callback that queues itself again is how a plugin waits for its thread without blocking.
TEST(ExecuteQueue, ARoundRunsWhatWasQueuedAndUntilEmptyRunsWhatThoseQueue) {
    ExecuteQueue queue;
    int runs = 0;
    std::function<void()> again = [&] {
        if (++runs < 5) queue.Add(again);
    };
    queue.Add(again);
    EXPECT_EQ(queue.RunRound(), 1u);
    EXPECT_EQ(runs, 1);
    queue.RunUntilEmpty();
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(queue.RunRound(), 0u);
}

TEST(ExecuteQueue, ACallbacksExceptionPassesOnAndTheRestOfTheRoundStaysQueuedFirst) {
    ExecuteQueue queue;
    std::vector<int> order;
    queue.Add([&] { order.push_back(1); });
    queue.Add([] { throw std::runtime_error("plugin"); });
    queue.Add([&] { order.push_back(3); });
    EXPECT_THROW(queue.RunRound(), std::runtime_error);
    queue.Add([&] { order.push_back(4); });
    queue.RunUntilEmpty();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
}

TEST(ExecuteQueue, ClosedItDropsWhatIsQueuedAndWhatComesLater) {
    ExecuteQueue queue;
    int runs = 0;
    queue.Add([&] { ++runs; });
    queue.Close();
    queue.Add([&] { ++runs; });
    queue.RunUntilEmpty();
    EXPECT_EQ(runs, 0);
}

}  // namespace
