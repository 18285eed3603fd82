#pragma once
// The per-shot record and the two tables that hold it.
#include <cfloat>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

// Both sentinels of the minimum fields mean "no successful attempt recorded".
inline constexpr float kNewRecordMinBoost = FLT_MAX;  // a record that was never cleared
inline constexpr float kClearedMinBoost = std::numeric_limits<float>::infinity();  // cleared run

struct ShotStats {
    // The run in progress.
    std::int32_t attempts = 0;             // attempts started in this run
    std::int32_t successes = 0;            // successes recorded in this run
    float total_boost = 0.0f;              // boost over all recorded attempts
    float success_boost = 0.0f;            // boost over the successful attempts
    float min_boost = kNewRecordMinBoost;  // least boost of one success of this run
    // The best the player has ever done on this shot.
    std::int32_t lifetime_best_successes = 0;    // successes of the best run
    std::int32_t lifetime_attempts_at_best = 0;  // attempts of the best run when it was taken
    float lifetime_best_total_boost = 0.0f;      // total_boost of the best run
    float lifetime_best_success_boost = 0.0f;    // success_boost of the best run
    float lifetime_best_min_boost = kNewRecordMinBoost;  // least boost of any success, any run
};
static_assert(sizeof(ShotStats) == 40, "ten 32-bit fields");

using ShotTable = std::map<std::int32_t, ShotStats>;     // shot index (zero-based) -> record
using LifetimeStore = std::map<std::string, ShotTable>;  // pack name (byte-wise order) -> shots
