#pragma once
// The texts of the overlay's lines, formatted in this one place: the overlay draws them and the
// stream files hold them, so the two never disagree.
#include <array>
#include <cstddef>
#include <cstdint>

#include "stats/ShotStats.h"
#include "ui/DerivedFigures.h"

// The overlay's lines, in the order it draws them.
enum class OverlayLine : std::size_t {
    kShot,                 // "Current Shot: 1"
    kAttempts,             // "Attempts: 0/10 (Best: 0)"
    kSuccesses,            // "Successes: 0 / Best: 0"
    kConsistency,          // "Consistency: 0.0% (Best: 0.0%)"
    kBoostHeading,         // "--- Boost Usage ---"
    kBoostAverageAll,      // "Avg (All): 0.0"
    kBoostAverageSuccess,  // "Avg (S) / Best (C) Avg: 0.0 / 0.0"
    kBoostLeast,           // "Min (S): 0.0 / Best: 0.0"
    kBoostCurrent,         // "Boost Current: 0.0"
    kCount,
};

// The one line drawn while the current shot has no record yet.
inline constexpr const char kLoadingLine[] = "Loading training pack...";

// What the lines show: the current shot, its record and the figures derived from it.
struct OverlayShot {
    std::int32_t shot;          // zero-based index; shown plus one
    std::int32_t max_attempts;  // the run length
    float current_boost;        // boost of the attempt in progress
    const ShotStats& stats;
    DerivedFigures figures;  // ComputeDerivedFigures(stats)
};

// A line's text as snprintf writes it into 128 bytes: longer text is cut to 127 characters.
using OverlayLineText = std::array<char, 128>;

// Formats `line` of `shot` into `text` and returns text.data().
const char* FormatOverlayLine(OverlayLine line, const OverlayShot& shot, OverlayLineText& text);

// The shot's goal streak, drawn after the other lines: its goals in a row now and the longest.
struct StreakFigures {
    std::int32_t streak;
    std::int32_t best;
};
// "Streak: 3 (Best: 5)" into `text`; returns text.data().
const char* FormatStreakLine(const StreakFigures& streak, OverlayLineText& text);
