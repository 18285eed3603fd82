#pragma once
// The stream files' names and texts: one file for each figure line of the overlay (the streak's
// included), holding that line exactly as the overlay draws it, and overlay.txt with those lines
// in the overlay's order, one a line. Streaming software shows them as text sources.
#include <array>
#include <cstddef>
#include <string>

#include "ui/OverlayLines.h"

struct StreamFile {
    const char* name;  // in the stream folder, e.g. "shot.txt"
    std::string text;  // UTF-8, no line break at the end
    bool operator==(const StreamFile&) const = default;
};

inline constexpr std::size_t kStreamFileCount = 10;
using StreamTexts =
    std::array<StreamFile, kStreamFileCount>;  // the figures' files, overlay.txt last

StreamTexts EmptyStreamTexts();    // outside training, or the plugin switched off
StreamTexts LoadingStreamTexts();  // no record for the shot yet: overlay.txt says so
// The shot's figures and its streak.
StreamTexts StreamTextsOf(const OverlayShot& shot, const StreakFigures& streak);
