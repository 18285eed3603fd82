/*
 * Feeds hand-made ShotStats records to ComputeDerivedFigures and compares the result with the
 * figures worked out by hand. One table varies the run in progress, the other the stored best run.
 * Each helper that builds the wanted value fills one half of DerivedFigures and leaves the other
 * at its defaults, so a row also fails if the half it does not mention comes out different. Fields
 * a row does not name keep the defaults of ShotStats.
 */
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

// Compares for equality, without a tolerance, so a change in the order or precision of the
// arithmetic shows up. A NaN fails too, since it equals nothing, and EXPECT_EQ carries on after a
// mismatch, so one failing row reports all its wrong fields.
void ExpectFigures(const DerivedFigures& got, const DerivedFigures& want) {
    EXPECT_EQ(got.current_consistency, want.current_consistency);
    EXPECT_EQ(got.best_consistency, want.best_consistency);
    EXPECT_EQ(got.average_boost, want.average_boost);
    EXPECT_EQ(got.average_success_boost, want.average_success_boost);
    EXPECT_EQ(got.best_average_boost, want.best_average_boost);
    EXPECT_EQ(got.least_boost, want.least_boost);
    EXPECT_EQ(got.best_least_boost, want.best_least_boost);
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

// Each average has its own divisor: "3 of 4" gives 10 / 4 = 2.5 over attempts but 6 / 3 = 2 over
// successes. A divisor of zero or below yields 0, so with -2 attempts the success average still
// stands at 4 / 1. Infinity and FLT_MAX both mean no least boost yet and come out as 0.
TEST(DerivedFigures, RunFigures) {
    const float inf = std::numeric_limits<float>::infinity();
    const FigureCase cases[] = {
        {"fresh record", ShotStats(), RunFigures(0, 0, 0, 0)},
        {"3 of 4",
         {.attempts = 4,
          .successes = 3,
          .total_boost = 10.0f,
          .success_boost = 6.0f,
          .min_boost = 1.5f},
         RunFigures(75.0f, 2.5f, 2.0f, 1.5f)},
        // Divided first, then multiplied, in double; narrowed at the end.
        {"2 of 3",
         {.attempts = 3,
          .successes = 2,
          .total_boost = 1.0f,
          .success_boost = 1.0f,
          .min_boost = 0.25f},
         RunFigures(static_cast<float>(2.0 / 3.0 * 100.0), static_cast<float>(1.0 / 3.0), 0.5f,
                    0.25f)},
        {"attempts without success",
         {.attempts = 5,
          .successes = 0,
          .total_boost = 7.5f,
          .success_boost = 0.0f,
          .min_boost = inf},
         RunFigures(0, 1.5f, 0, 0)},
        {"new-record sentinel",
         {.attempts = 1,
          .successes = 0,
          .total_boost = 1.0f,
          .success_boost = 0.0f,
          .min_boost = FLT_MAX},
         RunFigures(0, 1.0f, 0, 0)},
        {"negative attempts",
         {.attempts = -2,
          .successes = 1,
          .total_boost = 4.0f,
          .success_boost = 4.0f,
          .min_boost = 4.0f},
         RunFigures(0, 0, 4.0f, 4.0f)},
        {"zero boost success",
         {.attempts = 1,
          .successes = 1,
          .total_boost = 0.0f,
          .success_boost = 0.0f,
          .min_boost = 0.0f},
         RunFigures(100.0f, 0, 0, 0)},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFigures(ComputeDerivedFigures(c.shot), c.expected);
    }
}

// The best average divides by successes, not attempts: 36 / 8 = 4.5 in "8 of 10". It also needs
// attempts: 4 successes with 0 attempts give 0, not 8 / 4 = 2. A least boost counts as none from
// 1e8 up; 99999992 is the nearest float below that, so the two rows pin the limit from both sides.
TEST(DerivedFigures, BestFigures) {
    const float inf = std::numeric_limits<float>::infinity();
    const FigureCase cases[] = {
        {"no best run",
         {.lifetime_best_successes = 0,
          .lifetime_attempts_at_best = 0,
          .lifetime_best_success_boost = 0.0f,
          .lifetime_best_min_boost = FLT_MAX},
         BestFigures(0, 0, 0)},
        {"8 of 10",
         {.lifetime_best_successes = 8,
          .lifetime_attempts_at_best = 10,
          .lifetime_best_success_boost = 36.0f,
          .lifetime_best_min_boost = 2.25f},
         BestFigures(80.0f, 4.5f, 2.25f)},
        {"10 attempts, no success",
         {.lifetime_best_successes = 0,
          .lifetime_attempts_at_best = 10,
          .lifetime_best_success_boost = 5.0f,
          .lifetime_best_min_boost = FLT_MAX},
         BestFigures(0, 0, 0)},
        {"successes without attempts",
         {.lifetime_best_successes = 4,
          .lifetime_attempts_at_best = 0,
          .lifetime_best_success_boost = 8.0f,
          .lifetime_best_min_boost = inf},
         BestFigures(0, 0, 0)},
        {"least boost at 1e8",
         {.lifetime_best_successes = 1,
          .lifetime_attempts_at_best = 1,
          .lifetime_best_success_boost = 1.0f,
          .lifetime_best_min_boost = 1e8f},
         BestFigures(100.0f, 1.0f, 0)},
        {"least boost below 1e8",
         {.lifetime_best_successes = 1,
          .lifetime_attempts_at_best = 1,
          .lifetime_best_success_boost = 1.0f,
          .lifetime_best_min_boost = 99999992.0f},
         BestFigures(100.0f, 1.0f, 99999992.0f)},
        {"least boost zero",
         {.lifetime_best_successes = 1,
          .lifetime_attempts_at_best = 1,
          .lifetime_best_success_boost = 0.0f,
          .lifetime_best_min_boost = 0.0f},
         BestFigures(100.0f, 0.0f, 0.0f)},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFigures(ComputeDerivedFigures(c.shot), c.expected);
    }
}

}  // namespace
