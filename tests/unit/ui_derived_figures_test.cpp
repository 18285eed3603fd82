#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "ui/DerivedFigures.h"

namespace {

struct FigureCase {
    const char* name;
    ShotStats shot;
    DerivedFigures expected;
};

void ExpectFigures(const DerivedFigures& got, const DerivedFigures& want) {
    EXPECT_EQ(got.current_consistency, want.current_consistency);
    EXPECT_EQ(got.best_consistency, want.best_consistency);
    EXPECT_EQ(got.average_boost, want.average_boost);
    EXPECT_EQ(got.average_success_boost, want.average_success_boost);
    EXPECT_EQ(got.best_average_boost, want.best_average_boost);
    EXPECT_EQ(got.least_boost, want.least_boost);
    EXPECT_EQ(got.best_least_boost, want.best_least_boost);
}

ShotStats RunRecord(std::int32_t attempts, std::int32_t successes, float total, float success,
                    float min) {
    ShotStats s;
    s.attempts = attempts;
    s.successes = successes;
    s.total_boost = total;
    s.success_boost = success;
    s.min_boost = min;
    return s;
}

ShotStats BestRecord(std::int32_t attempts, std::int32_t successes, float success, float min) {
    ShotStats s;
    s.lifetime_attempts_at_best = attempts;
    s.lifetime_best_successes = successes;
    s.lifetime_best_success_boost = success;
    s.lifetime_best_min_boost = min;
    return s;
}

DerivedFigures RunFigures(float consistency, float average, float average_success, float least) {
    DerivedFigures f;
    f.current_consistency = consistency;
    f.average_boost = average;
    f.average_success_boost = average_success;
    f.least_boost = least;
    return f;
}

DerivedFigures BestFigures(float consistency, float average, float least) {
    DerivedFigures f;
    f.best_consistency = consistency;
    f.best_average_boost = average;
    f.best_least_boost = least;
    return f;
}

TEST(DerivedFigures, RunFigures) {
    const float inf = std::numeric_limits<float>::infinity();
    const FigureCase cases[] = {
        {"fresh record", ShotStats(), RunFigures(0, 0, 0, 0)},
        {"3 of 4", RunRecord(4, 3, 10.0f, 6.0f, 1.5f), RunFigures(75.0f, 2.5f, 2.0f, 1.5f)},
        // Divided first, then multiplied, in double; narrowed at the end.
        {"2 of 3", RunRecord(3, 2, 1.0f, 1.0f, 0.25f),
         RunFigures(static_cast<float>(2.0 / 3.0 * 100.0), static_cast<float>(1.0 / 3.0), 0.5f,
                    0.25f)},
        {"attempts without success", RunRecord(5, 0, 7.5f, 0.0f, inf), RunFigures(0, 1.5f, 0, 0)},
        {"new-record sentinel", RunRecord(1, 0, 1.0f, 0.0f, FLT_MAX), RunFigures(0, 1.0f, 0, 0)},
        {"negative attempts", RunRecord(-2, 1, 4.0f, 4.0f, 4.0f), RunFigures(0, 0, 4.0f, 4.0f)},
        {"zero boost success", RunRecord(1, 1, 0.0f, 0.0f, 0.0f), RunFigures(100.0f, 0, 0, 0)},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFigures(ComputeDerivedFigures(c.shot), c.expected);
    }
}

TEST(DerivedFigures, BestFigures) {
    const float inf = std::numeric_limits<float>::infinity();
    const FigureCase cases[] = {
        {"no best run", BestRecord(0, 0, 0.0f, FLT_MAX), BestFigures(0, 0, 0)},
        {"8 of 10", BestRecord(10, 8, 36.0f, 2.25f), BestFigures(80.0f, 4.5f, 2.25f)},
        {"10 attempts, no success", BestRecord(10, 0, 5.0f, FLT_MAX), BestFigures(0, 0, 0)},
        {"successes without attempts", BestRecord(0, 4, 8.0f, inf), BestFigures(0, 0, 0)},
        {"least boost at 1e8", BestRecord(1, 1, 1.0f, 1e8f), BestFigures(100.0f, 1.0f, 0)},
        {"least boost below 1e8", BestRecord(1, 1, 1.0f, 99999992.0f),
         BestFigures(100.0f, 1.0f, 99999992.0f)},
        {"least boost zero", BestRecord(1, 1, 0.0f, 0.0f), BestFigures(100.0f, 0.0f, 0.0f)},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFigures(ComputeDerivedFigures(c.shot), c.expected);
    }
}

}  // namespace
