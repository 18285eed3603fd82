// The in-game overlay: the current shot's figures, drawn on the canvas every frame.
#include <climits>
#include <cmath>
#include <cstdio>

#include "Halvaren.h"
#include "stats/ShotNumber.h"
#include "ui/DerivedFigures.h"

namespace {

constexpr float kLineStep = 20.0f;  // canvas units per unit of text scale
constexpr char kOpaque = static_cast<char>(255);

// Truncates toward zero. Position and scale come unchecked from the console, so a sum beyond
// the int range saturates (and NaN gives 0) rather than being undefined.
int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

// Lines go down the canvas from the first line's position, all at one x and one scale.
class LinePen {
public:
    LinePen(CanvasWrapper& canvas, int x, int y, float scale)
        : canvas_(canvas), x_(x), y_(y), scale_(scale) {}

    void Advance(float distance) { y_ = TruncateToInt(static_cast<float>(y_) + distance); }
    void Draw(const char* text) {
        canvas_.SetPosition(Vector2{x_, y_});
        canvas_.DrawString(text, scale_, scale_);
    }

private:
    CanvasWrapper& canvas_;
    int x_;
    int y_;
    float scale_;
};

void DrawConsistencyBlock(LinePen& pen, float step, char (&line)[128], std::int32_t shot,
                          std::int32_t max_attempts, const ShotStats& s, const DerivedFigures& f) {
    std::snprintf(line, sizeof line, "Current Shot: %lld",
                  static_cast<long long>(ShotNumber(shot)));
    pen.Draw(line);
    pen.Advance(step);
    std::snprintf(line, sizeof line, "Attempts: %d/%d (Best: %d)", s.attempts, max_attempts,
                  s.lifetime_attempts_at_best);
    pen.Draw(line);
    pen.Advance(step);
    std::snprintf(line, sizeof line, "Successes: %d / Best: %d", s.successes,
                  s.lifetime_best_successes);
    pen.Draw(line);
    pen.Advance(step);
    std::snprintf(line, sizeof line, "Consistency: %.1f%% (Best: %.1f%%)", f.current_consistency,
                  f.best_consistency);
    pen.Draw(line);
}

void DrawBoostBlock(LinePen& pen, float step, char (&line)[128], float current_boost,
                    const DerivedFigures& f) {
    pen.Draw("--- Boost Usage ---");
    pen.Advance(step);
    std::snprintf(line, sizeof line, "Avg (All): %.1f", f.average_boost);
    pen.Draw(line);
    pen.Advance(step);
    std::snprintf(line, sizeof line, "Avg (S) / Best (C) Avg: %.1f / %.1f", f.average_success_boost,
                  f.best_average_boost);
    pen.Draw(line);
    pen.Advance(step);
    std::snprintf(line, sizeof line, "Min (S): %.1f / Best: %.1f", f.least_boost,
                  f.best_least_boost);
    pen.Draw(line);
    pen.Advance(step);
    std::snprintf(line, sizeof line, "Boost Current: %.1f", current_boost);
    pen.Draw(line);
}

}  // namespace

void Halvaren::RenderOverlay(CanvasWrapper canvas) {
    if (!plugin_enabled || !window_open) return;
    if (!game_wrapper->IsInCustomTraining()) return;

    LinePen pen(canvas, text_x, text_y, text_scale);
    auto entry = session_table.find(current_shot);
    if (entry == session_table.end()) {
        canvas.SetColor(kOpaque, kOpaque, kOpaque, kOpaque);
        pen.Draw("Loading training pack...");
        return;
    }

    const ShotStats& s = entry->second;
    const DerivedFigures figures = ComputeDerivedFigures(s);
    const float step = text_scale * kLineStep;
    char line[128];
    canvas.SetColor(kOpaque, kOpaque, kOpaque, kOpaque);
    if (show_consistency) {
        DrawConsistencyBlock(pen, step, line, current_shot, max_attempts, s, figures);
        pen.Advance(step * 0.75f);
    }
    if (!show_boost) return;
    // The two parts of the gap are truncated separately, as the overlay has always placed them.
    if (show_consistency) pen.Advance(step * 0.25f);
    DrawBoostBlock(pen, step, line, current_boost, figures);
}
