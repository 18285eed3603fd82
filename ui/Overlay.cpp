#include "ui/Overlay.h"

#include <climits>
#include <cmath>

#include "ui/DerivedFigures.h"
#include "ui/OverlayLines.h"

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

// Lines go down the canvas from the first line's position, all at one x and one scale, one step
// apart unless a gap is asked for.
class LinePen {
public:
    LinePen(CanvasWrapper& canvas, int x, int y, float scale, float step)
        : canvas_(canvas), x_(x), y_(y), scale_(scale), step_(step) {}

    void Print(const char* text) {
        if (below_a_line_) Advance(step_);
        canvas_.SetPosition(Vector2{x_, y_});
        canvas_.DrawString(text, scale_, scale_);
        below_a_line_ = true;
    }

    // Draws the lines `first` to `last` of the shot, in order.
    void PrintLines(const OverlayShot& shot, OverlayLine first, OverlayLine last) {
        OverlayLineText text;
        for (auto line = static_cast<std::size_t>(first); line <= static_cast<std::size_t>(last);
             ++line)
            Print(FormatOverlayLine(static_cast<OverlayLine>(line), shot, text));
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

// The goal streak of the current shot, formatted as every overlay line is.
void DrawStreakLine(LinePen& pen, const ProgressTrends& trends, std::int32_t shot) {
    const auto progress = trends.shots().find(shot);
    const ShotProgress none;
    const ShotProgress& p = progress == trends.shots().end() ? none : progress->second;
    OverlayLineText text;
    pen.Print(FormatStreakLine({p.streak, p.best_streak}, text));
}

}  // namespace

void DrawOverlay(CanvasWrapper& canvas, const OverlayView& view) {
    const float step = view.text_scale * kLineStep;
    LinePen pen(canvas, view.text_x, view.text_y, view.text_scale, step);
    canvas.SetColor(kOpaque, kOpaque, kOpaque, kOpaque);
    if (view.shot == nullptr) {
        pen.Print(kLoadingLine);
        return;
    }

    const ShotStats& s = *view.shot;
    const OverlayShot shot{view.current_shot, view.max_attempts, view.current_boost, s,
                           ComputeDerivedFigures(s)};
    if (view.show_consistency) {
        pen.PrintLines(shot, OverlayLine::kShot, OverlayLine::kConsistency);
        pen.Gap(step * 0.75f);
    }
    // The two parts of the gap are truncated separately, as the overlay has always placed them.
    // The streak line stands after the boost block, or where that block would begin.
    const bool gap_to_close = view.show_consistency && (view.show_boost || view.show_streak);
    if (gap_to_close) pen.Gap(step * 0.25f);
    if (view.show_boost)
        pen.PrintLines(shot, OverlayLine::kBoostHeading, OverlayLine::kBoostCurrent);
    if (view.show_streak) DrawStreakLine(pen, view.trends, view.current_shot);
}
