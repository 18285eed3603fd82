/*
 * Turns a shot's raw counters into the averages and percentages to display. Each figure starts at
 * 0 and is replaced only when its divisor is positive or its minimum is a real one, so no division
 * by zero reaches the result.
 */
#include "ui/DerivedFigures.h"

namespace {

// Both no-success sentinels lie far above this, and no real attempt comes near it.
constexpr double kNoBestLeastBoost = 1e8;

float Ratio(double numerator, std::int32_t denominator) {
    return static_cast<float>(numerator / static_cast<double>(denominator));
}

// Dividing as doubles keeps the fraction: 3 of 8 gives 0.375 and then 37.5, where integer division
// would give 0.
float Percent(std::int32_t part, std::int32_t whole) {
    return static_cast<float>(static_cast<double>(part) / static_cast<double>(whole) * 100.0);
}

bool IsNoSuccessSentinel(float minimum) {
    return minimum == kNewRecordMinBoost || minimum == kClearedMinBoost;
}

}  // namespace

DerivedFigures ComputeDerivedFigures(const ShotStats& s) {
    DerivedFigures f;
    if (s.attempts > 0) {
        f.current_consistency = Percent(s.successes, s.attempts);
        f.average_boost = Ratio(s.total_boost, s.attempts);
    }
    if (s.lifetime_attempts_at_best > 0) {
        f.best_consistency = Percent(s.lifetime_best_successes, s.lifetime_attempts_at_best);
        // A best run without a success has a consistency of 0% but no average, since its divisor
        // would be 0.
        if (s.lifetime_best_successes > 0)
            f.best_average_boost = Ratio(s.lifetime_best_success_boost, s.lifetime_best_successes);
    }
    if (s.successes > 0) f.average_success_boost = Ratio(s.success_boost, s.successes);
    if (!IsNoSuccessSentinel(s.min_boost)) f.least_boost = s.min_boost;
    if (static_cast<double>(s.lifetime_best_min_boost) < kNoBestLeastBoost)
        f.best_least_boost = s.lifetime_best_min_boost;
    return f;
}
