#pragma once
// The figures shown for a shot, derived from its record. The overlay and the settings page both
// take them from here, so the two never disagree.
#include "stats/ShotStats.h"

struct DerivedFigures {
    float current_consistency = 0.0f;    // successes per attempt of this run, in percent
    float best_consistency = 0.0f;       // the same for the best run
    float average_boost = 0.0f;          // boost per attempt of this run
    float average_success_boost = 0.0f;  // boost per success of this run
    float best_average_boost = 0.0f;     // boost per success of the best run
    float least_boost = 0.0f;            // least boost of one success of this run
    float best_least_boost = 0.0f;       // least boost of one success of any run; 0 with none
};

// Computed in double precision, then narrowed. A figure without data (a zero count, a minimum
// still at a no-success sentinel) is exactly 0.
DerivedFigures ComputeDerivedFigures(const ShotStats& stats);
