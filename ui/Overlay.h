#pragma once
// The in-game overlay: the current shot's figures, drawn on the canvas every frame from what the
// plugin hands over.
#include <cstdint>

#include "sdk/CanvasWrapper.h"
#include "stats/ShotStats.h"
#include "ui/ProgressTrends.h"

struct OverlayView {
    std::int32_t text_x;  // the first line's position, and the scale of every line
    std::int32_t text_y;
    float text_scale;
    bool show_consistency;  // the switches of the overlay's blocks
    bool show_boost;
    bool show_streak;
    std::int32_t current_shot;  // zero-based
    std::int32_t max_attempts;
    float current_boost;
    const ShotStats* shot;         // the current shot's record; null: the pack is still loading
    const ProgressTrends& trends;  // for the streak line
};

void DrawOverlay(CanvasWrapper& canvas, const OverlayView& view);
