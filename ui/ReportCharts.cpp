// The report's figures as text, and its charts as inline SVG: coordinates are whole units of the
// chart's own view box, so that a chart of hundreds of runs stays a few kilobytes.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string_view>
#include <utility>

#include "ui/ReportParts.h"

namespace {

// The run chart's view box: the plot from kLeft to kRight, 100% at kTop, 0% at kBottom.
constexpr int kChartWidth = 1000;
constexpr int kChartHeight = 250;
// The 100 units to the left of the plot leave room for the percent labels, which end 8 units short
// of this edge.
constexpr int kLeft = 100;
constexpr int kRight = 990;
constexpr int kTop = 15;
constexpr int kBottom = 215;

// The calendar: a week a column, Monday on top.
constexpr int kWeeks = 53;
constexpr int kCell = 14;  // a day's square and the gap after it
constexpr int kCalendarLeft = 30;
constexpr int kCalendarTop = 4;

void Append(std::string& out, int value) {
    AppendNumber(out, value);
}

// SVG's y grows downward, so the height is taken off the bottom edge: 0% gives 215, 50% gives 215
// - 100 = 115 and 100% gives 15. Nothing is clamped here, so a value above 100 would land above
// the plot; a caller that may have one limits it first.
int PercentY(double percent) {
    return kBottom - static_cast<int>(std::lround(percent * (kBottom - kTop) / 100.0));
}

// A line across the plot at `y`.
void AppendLineAcross(std::string& out, std::string_view kind, int y) {
    out += "<line class=\"";
    out += kind;
    out += "\" x1=\"";
    Append(out, kLeft);
    out += "\" x2=\"";
    Append(out, kRight);
    out += "\" y1=\"";
    Append(out, y);
    out += "\" y2=\"";
    Append(out, y);
    out += "\"/>";
}

// A text element's start tag; `to_left`: the text ends at x.
void OpenText(std::string& out, std::string_view kind, int x, int y, bool to_left) {
    out += "<text class=\"";
    out += kind;
    out += "\" x=\"";
    Append(out, x);
    out += "\" y=\"";
    Append(out, y);
    out += to_left ? "\" text-anchor=\"end\">" : "\">";
}

void AppendAxes(std::string& out) {
    for (const int percent : {0, 50, 100}) {
        const int y = PercentY(percent);
        AppendLineAcross(out, "grid", y);
        OpenText(out, "axis", kLeft - 8, y + 5, true);
        Append(out, percent);
        out += "%</text>";
    }
}

void AppendTargetLine(std::string& out, std::int32_t target_percent) {
    if (target_percent <= 0) return;
    // The line stops at the top of the plot while the label keeps the number as set: a target of
    // 120 is drawn at y 15 and reads "target 120%".
    const int y = PercentY(std::min(target_percent, 100));
    AppendLineAcross(out, "target", y);
    OpenText(out, "target-label", kRight, y - 5, true);
    out += "target ";
    Append(out, target_percent);
    out += "%</text>";
}

// The first and last run's dates under the plot.
void AppendTimeAxis(std::string& out, std::int64_t first, std::int64_t last) {
    OpenText(out, "axis", kLeft, kChartHeight - 10, false);
    AppendDate(out, first);
    out += "</text>";
    // Runs of a single day get one date, since the same date at both ends would tell nothing more.
    if (DayOf(last) == DayOf(first)) return;
    OpenText(out, "axis", kRight, kChartHeight - 10, true);
    AppendDate(out, last);
    out += "</text>";
}

struct Point {
    int x;
    int y;
};

// Spreads the runs over the plot's width by their time, not by their index, so a long pause shows
// as a gap. The caller must pass lists of equal length with at least one run, as front() and
// back() are read unchecked, and the times must run from oldest to newest for the points to stay
// inside the plot.
std::vector<Point> RunPoints(const std::vector<float>& consistencies,
                             const std::vector<std::int64_t>& times) {
    std::vector<Point> points;
    points.reserve(consistencies.size());
    const std::int64_t first = times.front();
    const double span = static_cast<double>(times.back() - first);
    for (std::size_t i = 0; i < consistencies.size(); ++i) {
        // A single run, or runs that share one second, have no span to divide by and go to the
        // middle: 100 + 445 = 545. Otherwise a run a quarter of the way along gets 100 +
        // lround(222.5) = 323.
        const double along = span > 0 ? static_cast<double>(times[i] - first) / span : 0.5;
        points.push_back({kLeft + static_cast<int>(std::lround(along * (kRight - kLeft))),
                          PercentY(consistencies[i])});
    }
    return points;
}

// A point a run; no line joins them: it would add a third to the chart of a shot of many runs.
void AppendRuns(std::string& out, const std::vector<Point>& points) {
    out += "<g class=\"runs\">";
    for (const Point& point : points) {
        out += "<circle cx=\"";
        Append(out, point.x);
        out += "\" cy=\"";
        Append(out, point.y);
        out += "\"/>";
    }
    out += "</g>";
}

}  // namespace

void AppendNumber(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminator,
    // so the end pointer it returns sets the length.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Fixed notation with one decimal, rounded: 66.666 becomes 66.7%. The report also uses this for
// boost and then takes the sign off again, so the sign must stay the last character written.
void AppendPercent(std::string& out, double percent) {
    char digits[64];
    out.append(
        digits,
        std::to_chars(digits, digits + sizeof digits, percent, std::chars_format::fixed, 1).ptr);
    out += '%';
}

namespace {
// Pads with a zero, as 7 becomes 07; a value of 100 or more would keep just its last two digits.
void AppendTwoDigits(std::string& out, unsigned value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}
}  // namespace

void AppendDate(std::string& out, std::int64_t time_utc) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{DayOf(time_utc)}}};
    AppendNumber(out, static_cast<int>(date.year()));
    out += '-';
    AppendTwoDigits(out, static_cast<unsigned>(date.month()));
    out += '-';
    AppendTwoDigits(out, static_cast<unsigned>(date.day()));
}

void AppendClock(std::string& out, std::int64_t time_utc) {
    // What is left after the whole days is the time of day: 34200 seconds give 9 hours and 30
    // minutes, so 09:30. The seconds are dropped, not rounded.
    const std::int64_t seconds = time_utc - DayOf(time_utc) * kSecondsPerDay;
    AppendTwoDigits(out, static_cast<unsigned>(seconds / 3600));
    out += ':';
    AppendTwoDigits(out, static_cast<unsigned>(seconds / 60 % 60));
}

// Writes the axes and the target before the runs, because SVG paints in document order and the
// points should lie on top.
void AppendRunChart(std::string& out, const std::vector<float>& consistencies,
                    const std::vector<std::int64_t>& times, std::int32_t target_percent) {
    out += "<svg class=\"chart\" viewBox=\"0 0 ";
    Append(out, kChartWidth);
    out += ' ';
    Append(out, kChartHeight);
    out += "\" role=\"img\">";
    AppendAxes(out);
    AppendTargetLine(out, target_percent);
    // RunPoints pairs the two lists by index, so lists of different lengths are treated as no
    // runs: the frame and the target still appear, with an empty group.
    if (!consistencies.empty() && consistencies.size() == times.size()) {
        AppendRuns(out, RunPoints(consistencies, times));
        AppendTimeAxis(out, times.front(), times.back());
    } else {
        out += "<g class=\"runs\"></g>";
    }
    out += "</svg>";
}

void AppendPracticeCalendar(std::string& out, const ReportPack& pack) {
    if (pack.outcomes_by_day.empty()) return;
    const std::int64_t last_day = pack.outcomes_by_day.rbegin()->first;
    // 1970-01-01 was a Thursday: day 0 is weekday 3 counted from Monday.
    const std::int64_t last_weekday = ((last_day % 7) + 7 + 3) % 7;
    // A Monday 52 weeks before the last day's own week, so that the last day falls in the last
    // column. For day 20000, a Friday (4), this is 20000 - 4 - 364 = 19632.
    const std::int64_t first_day = last_day - last_weekday - (kWeeks - 1) * 7;
    // Starts at 1 because the shading divides by it. Days too old for the calendar are counted
    // apart and do not weaken the shades of those shown.
    std::int64_t busiest = 1;
    std::int64_t earlier = 0;
    for (const auto& [day, outcomes] : pack.outcomes_by_day) {
        if (day < first_day)
            ++earlier;
        else
            busiest = std::max(busiest, outcomes);
    }
    out += "<svg class=\"calendar\" viewBox=\"0 0 ";
    Append(out, kCalendarLeft + kWeeks * kCell);
    out += ' ';
    Append(out, kCalendarTop + 7 * kCell);
    out += "\" role=\"img\">";
    static const std::pair<int, const char*> kWeekdays[] = {{0, "Mon"}, {2, "Wed"}, {4, "Fri"}};
    for (const auto& [row, label] : kWeekdays) {
        OpenText(out, "axis", 0, kCalendarTop + row * kCell + 10, false);
        out += label;
        out += "</text>";
    }
    // One rectangle behind the squares stands for the days without practice, which saves a square
    // for each of them.
    out += "<rect class=\"empty-days\" x=\"";
    Append(out, kCalendarLeft);
    out += "\" y=\"";
    Append(out, kCalendarTop);
    out += "\" width=\"";
    Append(out, kWeeks * kCell);
    out += "\" height=\"";
    Append(out, 7 * kCell);
    out += "\"/>";
    for (auto at = pack.outcomes_by_day.lower_bound(first_day); at != pack.outcomes_by_day.end();
         ++at) {
        const std::int64_t offset = at->first - first_day;
        // Quarters of the busiest day, rounded up: with 10 as the busiest, 1 outcome gives level
        // 1, 5 give 1 + 19 / 10 = 2, 6 give 3 and 10 give 4.
        const std::int64_t level = 1 + (at->second * 4 - 1) / busiest;  // 1 to 4
        out += "<rect class=\"day l";
        Append(out, std::min<std::int64_t>(level, 4));
        out += "\" x=\"";
        // The whole weeks must be divided out before the multiplication, as that picks the column.
        // Day 20000 with first day 19632 has offset 368: column 52 at x 758, row 4 at y 60.
        Append(out, kCalendarLeft + offset / 7 * kCell);
        out += "\" y=\"";
        Append(out, kCalendarTop + offset % 7 * kCell);
        out += "\" width=\"12\" height=\"12\"><title>";
        AppendDate(out, at->first * kSecondsPerDay);
        out += ": ";
        Append(out, at->second);
        out += at->second == 1 ? " outcome" : " outcomes";
        out += "</title></rect>";
    }
    out += "</svg>";
    if (earlier > 0) {
        out += "<p class=\"note\">";
        Append(out, earlier);
        out += earlier == 1 ? " earlier day of practice" : " earlier days of practice";
        out += " before this year.</p>";
    }
}
