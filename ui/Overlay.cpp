// The in-game overlay: the current shot's figures, drawn on the canvas every frame.
#include <climits>
#include <cmath>
#include <cstdarg>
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

#if defined(__GNUC__)
#define HALVAREN_PRINTF_LIKE(format_at, first_argument_at) \
    __attribute__((format(gnu_printf, format_at, first_argument_at)))
#else
#define HALVAREN_PRINTF_LIKE(format_at, first_argument_at)
#endif

// Lines go down the canvas from the first line's position, all at one x and one scale, one step
// apart unless a gap is asked for.
class LinePen {
public:
    LinePen(CanvasWrapper& canvas, int x, int y, float scale, float step)
        : canvas_(canvas), x_(x), y_(y), scale_(scale), step_(step) {}

    // Draws one line, formatted as by printf.
    void Print(const char* format, ...) HALVAREN_PRINTF_LIKE(2, 3) {
        if (below_a_line_) Advance(step_);
        char line[128];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        canvas_.SetPosition(Vector2{x_, y_});
        canvas_.DrawString(line, scale_, scale_);
        below_a_line_ = true;
    }

    // Moves down by `distance` in place of the step to the next line; gaps add up.
    void Gap(float distance) {
        Advance(distance);
        below_a_line_ = false;
    }

private:
    void Advance(float distance) { y_ = TruncateToInt(static_cast<float>(y_) + distance); }

    CanvasWrapper& canvas_;
    int x_;
    int y_;
    float scale_;
    float step_;
    bool below_a_line_ = false;
};

void DrawConsistencyBlock(LinePen& pen, std::int32_t shot, std::int32_t max_attempts,
                          const ShotStats& s, const DerivedFigures& f) {
    pen.Print("Current Shot: %lld", static_cast<long long>(ShotNumber(shot)));
    pen.Print("Attempts: %d/%d (Best: %d)", s.attempts, max_attempts, s.lifetime_attempts_at_best);
    pen.Print("Successes: %d / Best: %d", s.successes, s.lifetime_best_successes);
    pen.Print("Consistency: %.1f%% (Best: %.1f%%)", f.current_consistency, f.best_consistency);
}

void DrawBoostBlock(LinePen& pen, float current_boost, const DerivedFigures& f) {
    pen.Print("--- Boost Usage ---");
    pen.Print("Avg (All): %.1f", f.average_boost);
    pen.Print("Avg (S) / Best (C) Avg: %.1f / %.1f", f.average_success_boost, f.best_average_boost);
    pen.Print("Min (S): %.1f / Best: %.1f", f.least_boost, f.best_least_boost);
    pen.Print("Boost Current: %.1f", current_boost);
}

void DrawStreakLine(LinePen& pen, const ProgressTrends& trends, std::int32_t shot) {
    const auto progress = trends.shots().find(shot);
    const ShotProgress none;
    const ShotProgress& p = progress == trends.shots().end() ? none : progress->second;
    pen.Print("Streak: %d (Best: %d)", p.streak, p.best_streak);
}

}  // namespace

void Halvaren::RenderOverlay(CanvasWrapper canvas) {
    if (!plugin_enabled || !window_open) return;
    if (!game_wrapper->IsInCustomTraining()) return;

    const float step = text_scale * kLineStep;
    LinePen pen(canvas, text_x, text_y, text_scale, step);
    auto entry = session_table.find(current_shot);
    canvas.SetColor(kOpaque, kOpaque, kOpaque, kOpaque);
    if (entry == session_table.end()) {
        pen.Print("Loading training pack...");
        return;
    }

    const ShotStats& s = entry->second;
    const DerivedFigures figures = ComputeDerivedFigures(s);
    if (show_consistency) {
        DrawConsistencyBlock(pen, current_shot, max_attempts, s, figures);
        pen.Gap(step * 0.75f);
    }
    // The two parts of the gap are truncated separately, as the overlay has always placed them.
    // The streak line stands after the boost block, or where that block would begin.
    const bool gap_to_close = show_consistency && (show_boost || show_streak);
    if (gap_to_close) pen.Gap(step * 0.25f);
    if (show_boost) DrawBoostBlock(pen, current_boost, figures);
    if (show_streak) DrawStreakLine(pen, progress_trends, current_shot);
}
