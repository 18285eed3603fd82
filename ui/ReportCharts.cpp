// The report's figures as text, and its charts as inline SVG: coordinates are whole units of the
// chart's own view box, so that a chart of hundreds of runs stays a few kilobytes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <utility>

#include "ui/ReportParts.h"

namespace {

// The run chart's view box: the plot from kLeft to kRight, 100% at kTop, 0% at kBottom; the
// percentages in the gutter at its left, the target's label in the one at its right and the
// days beneath, so that no label lies over a point.
constexpr int kChartWidth = 1000;
constexpr int kChartHeight = 250;
constexpr int kLeft = 90;
constexpr int kRight = 870;
constexpr int kInset = 14;  // between the plot's edge and the first or last point
constexpr int kTop = 30;
constexpr int kBottom = 200;
constexpr int kTick = 8;
constexpr int kDateBaseline = 236;
constexpr int kDateHalfWidth = 80;  // half a date's width at the chart's font, and a little more
constexpr std::size_t kDenseRuns = 60;  // beyond it, smaller points

// The calendar: a block of weeks a month, a week a column, Monday on top.
constexpr int kCell = 14;  // a day's square and the gap after it
constexpr int kCalendarLeft = 30;
constexpr int kCalendarTop = 16;
constexpr int kMonthGap = 12;

void Append(std::string& out, int value) {
    AppendInt(out, value);
}

void AppendAttribute(std::string& out, std::string_view name, int value) {
    out += ' ';
    out += name;
    out += "=\"";
    Append(out, value);
    out += '"';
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
    out += '"';
    AppendAttribute(out, "x1", kLeft);
    AppendAttribute(out, "x2", kRight);
    AppendAttribute(out, "y1", y);
    AppendAttribute(out, "y2", y);
    out += "/>";
}

enum class Anchor { kStart, kMiddle, kEnd };

// A text element's start tag.
void OpenText(std::string& out, std::string_view kind, int x, int y, Anchor anchor) {
    out += "<text class=\"";
    out += kind;
    out += '"';
    AppendAttribute(out, "x", x);
    AppendAttribute(out, "y", y);
    if (anchor == Anchor::kMiddle) out += " text-anchor=\"middle\"";
    if (anchor == Anchor::kEnd) out += " text-anchor=\"end\"";
    out += '>';
}

void AppendAxes(std::string& out) {
    for (const int percent : {0, 50, 100}) {
        const int y = PercentY(percent);
        AppendLineAcross(out, "grid", y);
        OpenText(out, "axis", kLeft - 8, y + 9, Anchor::kEnd);
        Append(out, percent);
        out += "%</text>";
    }
}

// The label in the right gutter, on two lines, kept inside the frame whatever the target.
void AppendTargetLine(std::string& out, std::int32_t target_percent) {
    if (target_percent <= 0) return;
    const int y = PercentY(std::min(target_percent, 100));
    AppendLineAcross(out, "target", y);
    const int label = std::clamp(y, 30, kChartHeight - 30);
    OpenText(out, "target-label", kRight + 10, label - 4, Anchor::kStart);
    out += "target</text>";
    OpenText(out, "target-label", kRight + 10, label + 24, Anchor::kStart);
    Append(out, target_percent);
    out += "%</text>";
}

struct Point {
    int x;
    int y;
};

std::vector<Point> RunPoints(const std::vector<float>& consistencies) {
    std::vector<Point> points;
    points.reserve(consistencies.size());
    const double step = static_cast<double>(kRight - kLeft - 2 * kInset) /
                        static_cast<double>(std::max<std::size_t>(consistencies.size() - 1, 1));
    for (std::size_t i = 0; i < consistencies.size(); ++i)
        points.push_back(
            {kLeft + kInset + static_cast<int>(std::lround(step * static_cast<double>(i))),
             PercentY(consistencies[i])});
    return points;
}

// A tick under the first run of each day, and the day's date where it fits beside the last one
// written.
void AppendDays(std::string& out, const std::vector<Point>& points,
                const std::vector<ReportRun>& runs) {
    out += "<g class=\"days\">";
    int last_label = -kChartWidth;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i > 0 && DayOf(runs[i].time) == DayOf(runs[i - 1].time)) continue;
        const int x = points[i].x;
        out += "<line class=\"grid\"";
        AppendAttribute(out, "x1", x);
        AppendAttribute(out, "x2", x);
        AppendAttribute(out, "y1", kBottom);
        AppendAttribute(out, "y2", kBottom + kTick);
        out += "/>";
        const int at = std::clamp(x, kDateHalfWidth, kChartWidth - kDateHalfWidth);
        if (at - last_label < 2 * kDateHalfWidth) continue;
        last_label = at;
        OpenText(out, "axis", at, kDateBaseline, Anchor::kMiddle);
        AppendDate(out, runs[i].time);
        out += "</text>";
    }
    out += "</g>";
}

void AppendRunLine(std::string& out, const std::vector<Point>& points) {
    out += "<polyline class=\"run-line\" points=\"";
    for (const Point& point : points) {
        Append(out, point.x);
        out += ',';
        Append(out, point.y);
        out += ' ';
    }
    out.back() = '"';
    out += "/>";
}

// A point a run, each telling its day, its number and its goals when pointed at.
void AppendRuns(std::string& out, const std::vector<Point>& points,
                const std::vector<ReportRun>& runs) {
    out += points.size() > kDenseRuns ? "<g class=\"runs dense\">" : "<g class=\"runs\">";
    for (std::size_t i = 0; i < points.size(); ++i) {
        out += "<circle";
        AppendAttribute(out, "cx", points[i].x);
        AppendAttribute(out, "cy", points[i].y);
        out += "><title>";
        AppendDate(out, runs[i].time);
        out += ", run ";
        AppendInt(out, static_cast<std::int64_t>(i + 1));
        out += ": ";
        Append(out, runs[i].goals);
        out += '/';
        Append(out, runs[i].attempts);
        out += "</title></circle>";
    }
    out += "</g>";
}

void AppendTwoDigits(std::string& out, unsigned value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

}  // namespace

void AppendDate(std::string& out, std::int64_t time_utc) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{DayOf(time_utc)}}};
    AppendInt(out, static_cast<int>(date.year()));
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

void AppendRunChart(std::string& out, const std::vector<float>& consistencies,
                    const std::vector<ReportRun>& runs, std::int32_t target_percent) {
    if (consistencies.size() < kRunsForAChart || consistencies.size() != runs.size()) return;
    out += "<svg class=\"chart\" viewBox=\"0 0 ";
    Append(out, kChartWidth);
    out += ' ';
    Append(out, kChartHeight);
    out += "\" role=\"img\">";
    AppendAxes(out);
    AppendTargetLine(out, target_percent);
    const std::vector<Point> points = RunPoints(consistencies);
    AppendDays(out, points, runs);
    AppendRunLine(out, points);
    AppendRuns(out, points, runs);
    out += "</svg>";
}

namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void AppendMonthLabel(std::string& out, std::int64_t month, int x) {
    OpenText(out, "month", x, kCalendarTop - 5, Anchor::kStart);
    const std::int64_t years = month >= 0 ? month / 12 : (month - 11) / 12;
    out += kMonthNames[month - years * 12];
    out += ' ';
    AppendInt(out, 1970 + years);
    out += "</text>";
}

int WeeksOfMonth(std::int64_t month) {
    const std::int64_t first = FirstDayOfMonth(month);
    const std::int64_t last = FirstDayOfMonth(month + 1) - 1;
    return static_cast<int>((MondayOf(last) - MondayOf(first)) / 7 + 1);
}

// Every day of `month` as a square at `left`, shaded by its outcomes against the `busiest` day.
void AppendMonth(std::string& out, const ReportPack& pack, std::int64_t month, int left,
                 std::int64_t busiest) {
    AppendMonthLabel(out, month, left);
    const std::int64_t first = FirstDayOfMonth(month);
    const std::int64_t end = FirstDayOfMonth(month + 1);
    auto practised = pack.days.lower_bound(first);
    for (std::int64_t day = first; day < end; ++day) {
        std::int64_t outcomes = 0;
        if (practised != pack.days.end() && practised->first == day)
            outcomes = (practised++)->second.outcomes;
        const std::int64_t level =
            outcomes == 0 ? 0 : std::min<std::int64_t>(1 + (outcomes * 4 - 1) / busiest, 4);
        out += "<rect class=\"day l";
        AppendInt(out, level);
        out += '"';
        AppendAttribute(out, "x",
                        left + static_cast<int>((MondayOf(day) - MondayOf(first)) / 7) * kCell);
        AppendAttribute(out, "y", kCalendarTop + static_cast<int>(day - MondayOf(day)) * kCell);
        out += " width=\"12\" height=\"12\"><title>";
        AppendDate(out, day * kSecondsPerDay);
        out += ": ";
        if (outcomes == 0) {
            out += "no practice";
        } else {
            AppendInt(out, outcomes);
            out += outcomes == 1 ? " outcome" : " outcomes";
        }
        out += "</title></rect>";
    }
}

void AppendLegend(std::string& out, std::int64_t busiest) {
    out +=
        "<p class=\"legend note\">Fewer <span class=\"key l1\"></span><span class=\"key l2\">"
        "</span><span class=\"key l3\"></span><span class=\"key l4\"></span> more outcomes a "
        "day (the busiest: ";
    AppendInt(out, busiest);
    out += ")</p>";
}

}  // namespace

void AppendPracticeCalendar(std::string& out, const ReportPack& pack) {
    std::vector<std::int64_t> months;
    for (const auto& [day, figures] : pack.days)
        if (months.empty() || months.back() != MonthOf(day)) months.push_back(MonthOf(day));
    if (months.empty()) return;
    const std::size_t earlier = months.size() - std::min(months.size(), kCalendarMonths);
    const std::int64_t first_shown = FirstDayOfMonth(months[earlier]);
    std::int64_t busiest = 1;
    std::int64_t earlier_days = 0;
    std::int64_t earlier_outcomes = 0;
    for (const auto& [day, figures] : pack.days) {
        if (day >= first_shown) {
            busiest = std::max(busiest, figures.outcomes);
        } else {
            ++earlier_days;
            earlier_outcomes += figures.outcomes;
        }
    }
    int width = kCalendarLeft;
    for (std::size_t i = earlier; i < months.size(); ++i)
        width += WeeksOfMonth(months[i]) * kCell + kMonthGap;
    const int height = kCalendarTop + 7 * kCell;
    out += "<svg class=\"calendar\" viewBox=\"0 0 ";
    Append(out, width);
    out += ' ';
    Append(out, height);
    out += '"';
    // Drawn half as large again as its units, so that a day's square is big enough to point at.
    AppendAttribute(out, "width", width * 3 / 2);
    AppendAttribute(out, "height", height * 3 / 2);
    out += " role=\"img\">";
    static const std::pair<int, const char*> kWeekdays[] = {{0, "Mon"}, {2, "Wed"}, {4, "Fri"}};
    for (const auto& [row, label] : kWeekdays) {
        OpenText(out, "axis", 0, kCalendarTop + row * kCell + 10, Anchor::kStart);
        out += label;
        out += "</text>";
    }
    int left = kCalendarLeft;
    for (std::size_t i = earlier; i < months.size(); ++i) {
        AppendMonth(out, pack, months[i], left, busiest);
        left += WeeksOfMonth(months[i]) * kCell + kMonthGap;
    }
    out += "</svg>";
    AppendLegend(out, busiest);
    if (earlier == 0) return;
    out += "<p class=\"note\">And ";
    AppendInt(out, static_cast<std::int64_t>(earlier));
    out += earlier == 1 ? " earlier month" : " earlier months";
    out += " of practice: ";
    AppendInt(out, earlier_days);
    out += earlier_days == 1 ? " day, " : " days, ";
    AppendInt(out, earlier_outcomes);
    out += earlier_outcomes == 1 ? " outcome.</p>" : " outcomes.</p>";
}
