#pragma once
// The rules that decide when a shot's lifetime fields change. No host needed: the caller logs the
// lines they return.
#include <cstdint>
#include <string>
#include <vector>

#include "stats/ShotStats.h"

// Compares the run of `stats` as it stands now with the shot's best run and least boost, updates
// the lifetime fields and returns the lines to log, in order: the least-boost line, then at most
// one of the run-length, success-count and boost tie-breaker lines. `shot_number` is the shot as
// the user counts it.
std::vector<std::string> ApplyLifetimeBestRules(ShotStats& stats, std::int64_t shot_number);
