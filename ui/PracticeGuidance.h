#pragma once
// What to practise next, from the progress trends and the pack's shots: whether a run reached the
// player's consistency target, and the shots that need work most. No host needed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/ShotStats.h"
#include "ui/ProgressTrends.h"

// Whether a run of `attempts` with `successes` reaches `target_percent`, counted exactly, so that
// a run right at the target meets it. A target of 0 or less is no target and is never met.
bool MeetsTarget(std::int32_t successes, std::int32_t attempts, std::int32_t target_percent);

// How many shots of `pack_shots` met the target with their last complete run.
std::size_t ShotsMeetingTarget(const ShotTable& pack_shots, const ProgressTrends& trends,
                               std::int32_t target_percent);

struct ShotToPractise {
    std::int32_t shot_index = 0;
    bool completed = false;         // the shot has a complete run
    float mean_of_last_ten = 0.0f;  // of its complete runs, when it has any
};

// Up to `count` shots of `pack_shots`, the weakest first: those without a complete run, by shot
// number, then the lowest mean of the last ten complete runs, equal means by shot number.
std::vector<ShotToPractise> ShotsToPractise(const ShotTable& pack_shots,
                                            const ProgressTrends& trends, std::size_t count);
