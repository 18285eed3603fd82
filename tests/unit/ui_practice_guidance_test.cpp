// The practice guidance: a run against the consistency target at its boundary, the shots that
// reached it, and the ranking of the shots to practise next (ties, shots never completed).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ui/PracticeGuidance.h"

namespace {

TEST(PracticeGuidance, TargetIsMetAtOrAboveIt) {
    struct Case {
        std::int32_t successes, attempts, target;
        bool met;
    };
    const Case cases[] = {
        {7, 10, 70, true},     // right at the target
        {6, 10, 70, false},    //
        {8, 10, 70, true},     //
        {2, 3, 66, true},      // 66.67%
        {2, 3, 67, false},     // shown as 66.7%, still below 67
        {1, 3, 33, true},      //
        {1, 3, 34, false},     //
        {10, 10, 100, true},   //
        {9, 10, 100, false},   //
        {10, 10, 0, false},    // no target
        {10, 10, -20, false},  // no target either, as the console may set it
        {0, 0, 50, false},     // no run
        {INT_MAX, INT_MAX, 100, true},
        {INT_MAX - 1, INT_MAX, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeetsTarget(c.successes, c.attempts, c.target), c.met)
            << c.successes << "/" << c.attempts << " against " << c.target << "%";
}

// Runs of ten on one shot, each with `goals` goals first.
void AddRuns(ProgressTrends& trends, std::int32_t shot, std::vector<int> goals_per_run) {
    for (const int goals : goals_per_run)
        for (int attempt = 1; attempt <= 10; ++attempt)
            trends.Add(shot, attempt, 10, attempt <= goals);
}

ShotTable PackOf(std::int32_t shots) {
    ShotTable table;
    for (std::int32_t shot = 0; shot < shots; ++shot) table[shot] = ShotStats();
    return table;
}

TEST(PracticeGuidance, ShotsMeetingTheTargetWithTheirLastRun) {
    ProgressTrends trends;
    trends.Restart("Pack");
    AddRuns(trends, 0, {7});     // at 70%
    AddRuns(trends, 1, {9, 5});  // met before, not with its last run
    AddRuns(trends, 2, {3, 8});
    trends.Add(3, 1, 10, true);  // a run begun, none complete
    AddRuns(trends, 7, {10});    // not a shot of the pack
    const ShotTable pack = PackOf(5);
    EXPECT_EQ(ShotsMeetingTarget(pack, trends, 70), 2u);
    EXPECT_EQ(ShotsMeetingTarget(pack, trends, 71), 1u);
    EXPECT_EQ(ShotsMeetingTarget(pack, trends, 0), 0u);
    EXPECT_EQ(ShotsMeetingTarget({}, trends, 70), 0u);
}

TEST(PracticeGuidance, WeakestShotsFirst) {
    ProgressTrends trends;
    trends.Restart("Pack");
    AddRuns(trends, 0, {5});           // mean 50
    AddRuns(trends, 2, {2, 4});        // mean 30
    AddRuns(trends, 3, {9, 1});        // mean 50, a tie with shot 1
    trends.Add(4, 1, 10, false);       // begun only: never completed
    AddRuns(trends, 5, {9});           // mean 90
    AddRuns(trends, 6, {0});           // not in the pack
    const ShotTable pack = PackOf(6);  // shot 2 (index 1) never played at all

    struct Expected {
        std::int32_t shot_index;
        bool completed;
        float mean;
    };
    const auto ranked = [&](std::size_t count) {
        std::vector<Expected> out;
        for (const ShotToPractise& s : ShotsToPractise(pack, trends, count))
            out.push_back({s.shot_index, s.completed, s.mean_of_last_ten});
        return out;
    };
    const std::vector<Expected> all = {
        {1, false, 0.0f}, {4, false, 0.0f}, {2, true, 30.0f},
        {0, true, 50.0f}, {3, true, 50.0f}, {5, true, 90.0f},
    };
    for (const std::size_t count : {0u, 1u, 3u, 6u, 9u}) {
        SCOPED_TRACE(count);
        const std::vector<Expected> got = ranked(count);
        ASSERT_EQ(got.size(), std::min<std::size_t>(count, all.size()));
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].shot_index, all[i].shot_index) << i;
            EXPECT_EQ(got[i].completed, all[i].completed) << i;
            EXPECT_FLOAT_EQ(got[i].mean, all[i].mean) << i;
        }
    }
    EXPECT_TRUE(ShotsToPractise({}, trends, 3).empty());
}

}  // namespace
