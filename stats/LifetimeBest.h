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

// The bests of `stored`, improved by the bests of `later` taken as one run played after them (the
// same rules, nothing logged); the run fields are those of `later`. Joins bests made while the
// stats file could not be read with the ones it holds.
ShotStats MergeLifetimeBests(const ShotStats& stored, const ShotStats& later);

// Joins a stats file's bests into `played`, the store of this session: a shot only one of them
// holds is taken as it is, a shot both hold gets MergeLifetimeBests(the file's, the session's).
void JoinStoredBests(LifetimeStore& played, const LifetimeStore& stored);
