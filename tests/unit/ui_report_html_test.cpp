// The progress report's page as text: the packs in order, names escaped, the figures of the shot
// table, a chart per shot of two runs or more with a point per run and the target line, labels
// clear of the points and inside the frame, the shots to practise next, the calendar, the weeks
// and months, the sessions, and nothing that runs or fetches. What a browser makes of it is the
// end-to-end suite's (report_browser_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/PageText.h"
#include "ui/ReportHtml.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::int64_t kMorning = 1797240605;  // 2026-12-14T09:30:05Z

std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1))
        ++count;
    return count;
}

// The section of `pack` in `page`.
std::string_view Section(std::string_view page, std::string_view pack) {
    const std::size_t start = page.find("<h2>" + std::string(pack) + "</h2>");
    if (start == std::string_view::npos) return {};
    return page.substr(start, page.find("</section>", start) - start);
}

// The number of attribute `name` in the tag starting at `tag`.
int Attribute(std::string_view tag, std::string_view name) {
    const std::string_view value = Between(tag, " " + std::string(name) + "=\"", "\"");
    return std::atoi(std::string(value).c_str());
}

// Runs of one attempt on shot 1 of "P", one a `goals` entry, a day apart every `per_day` runs.
ReportAggregation RunsOfOne(const std::vector<bool>& goals, int per_day) {
    ReportAggregation journal;
    for (std::size_t i = 0; i < goals.size(); ++i)
        journal.Add(kMorning + static_cast<std::int64_t>(i / per_day) * 86400 +
                        static_cast<std::int64_t>(i % per_day) * 60,
                    "P", 0, 1, 1, goals[i]);
    return journal;
}

// Three runs of two on shot 1 of "Older" (100%, 50%, 0%), one of "<b>Newer</b>", later.
ReportAggregation TwoPacks() {
    ReportAggregation journal;
    const bool goals[] = {true, true, true, false, false, false};
    for (int i = 0; i < 6; ++i) journal.Add(kMorning + i * 10, "Older", 0, i % 2 + 1, 2, goals[i]);
    journal.Add(kMorning + 100, "<b>Newer</b>", 1, 1, 1, true);
    return journal;
}

TEST(ReportHtml, PacksNewestFirstThenThoseOnlyTheStatsFileHas) {
    const ReportAggregation journal = TwoPacks();
    LifetimeStore store;
    store["A stored pack"][0] = ShotStats{};
    const std::string page =
        BuildProgressReport({.journal = &journal, .store = &store, .target_percent = 0});
    const std::size_t newer = page.find("<h2>&lt;b&gt;Newer&lt;/b&gt;</h2>");
    const std::size_t older = page.find("<h2>Older</h2>");
    const std::size_t stored = page.find("<h2>A stored pack</h2>");
    ASSERT_NE(newer, std::string::npos);
    ASSERT_NE(stored, std::string::npos);  // with a journal, a pack only the stats file holds too
    EXPECT_LT(newer, older);
    EXPECT_LT(older, stored);
    EXPECT_THAT(page, HasSubstr("<a href=\"#pack-1\">&lt;b&gt;Newer&lt;/b&gt;</a>"));
    EXPECT_THAT(page, Not(HasSubstr("<b>")));
}

TEST(ReportHtml, ShotTableChartsAndTargetLine) {
    const ReportAggregation journal = TwoPacks();
    LifetimeStore store;
    ShotStats best;
    best.lifetime_best_successes = 2;
    best.lifetime_attempts_at_best = 2;
    best.lifetime_best_min_boost = 6.666665f;
    store["Older"][0] = best;
    store["Older"][1] = ShotStats{};  // a shot without runs
    const std::string page =
        BuildProgressReport({.journal = &journal, .store = &store, .target_percent = 75});
    const std::string_view older = std::string_view(page).substr(page.find("<h2>Older</h2>"));
    // Shot 1: 3 runs, last 0%, mean 50%, best run 2/2 from the file, least boost, target not met
    // by the last run, no streak now, best streak 3. Shot 2 has no run: practise it first, and
    // its figure has the sentence in place of a chart.
    EXPECT_THAT(std::string(older),
                HasSubstr("<tr class=\"next\"><td>1</td><td>3</td><td>0.0%</td><td>50.0%</td>"
                          "<td>2/2 (100.0%)</td><td>6.7</td><td>not met</td><td>0 (3)</td>"));
    EXPECT_THAT(std::string(older),
                HasSubstr("<tr class=\"next\"><td>2</td><td>0</td><td>&#8212;</td>"));
    EXPECT_THAT(std::string(older),
                HasSubstr("<p class=\"guidance\">Practise next: shot 2 (no complete run yet), "
                          "shot 1 (mean of last 10 50.0%).</p>"));
    const std::string_view charts = older.substr(0, older.find("<h3>Practice days</h3>"));
    EXPECT_EQ(Count(charts, "<svg class=\"chart\""), 1u);
    EXPECT_EQ(Count(charts, "<circle "), 3u);
    EXPECT_EQ(Count(charts, "<line class=\"target\""), 1u);
    EXPECT_THAT(std::string(charts), HasSubstr("<title>2026-12-14, run 2: 1/2</title></circle>"));
    EXPECT_THAT(std::string(charts),
                HasSubstr("<figcaption>Shot 2: 0 runs</figcaption><p class=\"note\">The chart "
                          "of its runs appears after the second complete run.</p></figure>"));
    EXPECT_THAT(page, HasSubstr("Target consistency 75%."));
}

TEST(ReportHtml, NoScriptNoNetworkAndAPageEvenWithNothingRecorded) {
    const std::string page = BuildProgressReport({});
    EXPECT_THAT(page, HasSubstr("No practice recorded yet"));
    EXPECT_THAT(page, HasSubstr("content=\"default-src 'none'; style-src 'unsafe-inline'\""));
    const ReportAggregation journal = TwoPacks();
    const std::string full = BuildProgressReport({.journal = &journal, .target_percent = 50});
    for (const std::string_view banned : {"<script", "http:", "https:", "url(", "@import", "src="})
        EXPECT_THAT(full, Not(HasSubstr(banned))) << banned;
}

// Every run a point of its own, even on one day at one value, joined by a line; each label of
// the chart inside its frame and clear of every point (text boxes as wide as the font makes
// them at most: 0.6 em a character).
TEST(ReportHtml, ChartsShowEveryRunAndNoLabelCoversAPointOrLeavesTheFrame) {
    struct ChartCase {
        std::vector<bool> goals;
        int per_day;
        std::int32_t target;
    };
    const ChartCase cases[] = {
        {{true, true, true, true, true, true}, 6, 60},          // six runs at 100% on one day
        {{false, true, false, false, true, true}, 1, 100},      // 0% points, a day apart
        {{true, false, true, false, true, false, true}, 2, 1},  // the target by 0%
        {std::vector<bool>(150, true), 3, 50},                  // many runs and days
    };
    for (const ChartCase& c : cases) {
        const ReportAggregation journal = RunsOfOne(c.goals, c.per_day);
        const std::string page =
            BuildProgressReport({.journal = &journal, .target_percent = c.target});
        const std::string_view chart = Between(page, "<svg class=\"chart\"", "</svg>");
        ASSERT_FALSE(chart.empty());
        struct Spot {
            int x, y;
        };
        std::vector<Spot> points;
        for (std::size_t at = chart.find("<circle"); at != std::string_view::npos;
             at = chart.find("<circle", at + 1)) {
            const std::string_view tag = chart.substr(at, chart.find('>', at) - at);
            points.push_back({Attribute(tag, "cx"), Attribute(tag, "cy")});
        }
        ASSERT_EQ(points.size(), c.goals.size());
        for (std::size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i].x, points[i - 1].x);
        const std::string_view line =
            Between(chart, "<polyline class=\"run-line\" points=\"", "\"");
        EXPECT_EQ(Count(line, ","), c.goals.size());
        for (std::size_t at = chart.find("<text"); at != std::string_view::npos;
             at = chart.find("<text", at + 1)) {
            const std::string_view tag = chart.substr(at, chart.find('>', at) - at);
            const std::string_view text = Between(chart, ">", "</text>", at);
            const int width = static_cast<int>(text.size()) * 26 * 6 / 10;
            int left = Attribute(tag, "x");
            if (tag.find("\"end\"") != std::string_view::npos) left -= width;
            if (tag.find("\"middle\"") != std::string_view::npos) left -= width / 2;
            const int bottom = Attribute(tag, "y") + 6;
            const int top = bottom - 26;
            EXPECT_GE(left, 0) << text;
            EXPECT_LE(left + width, 1000) << text;
            EXPECT_GE(top, 0) << text;
            EXPECT_LE(bottom, 250) << text;
            for (const Spot& point : points)
                EXPECT_FALSE(point.x + 6 > left && point.x - 6 < left + width &&
                             point.y + 6 > top && point.y - 6 < bottom)
                    << text << " covers the point at " << point.x << "," << point.y;
        }
    }
}

// Only the shots the guidance line names are marked: without a run, short of the target by the
// last run, or with no target below the pack's strongest shot.
TEST(ReportHtml, PractiseNextMarksOnlyTheShotsTheGuidanceNames) {
    struct GuidanceCase {
        std::int32_t target;
        std::vector<int> marked;  // shot numbers
        const char* guidance;
    };
    // Three shots, runs of two: shot 1 50%, shot 2 100%, shot 3 none.
    ReportAggregation journal;
    journal.Add(kMorning, "P", 0, 1, 2, true);
    journal.Add(kMorning + 10, "P", 0, 2, 2, false);
    journal.Add(kMorning + 20, "P", 1, 1, 2, true);
    journal.Add(kMorning + 30, "P", 1, 2, 2, true);
    LifetimeStore store;
    for (int shot = 0; shot < 3; ++shot) store["P"][shot] = ShotStats{};
    const GuidanceCase cases[] = {
        {0, {1, 3}, "Practise next: shot 3 (no complete run yet), shot 1 (mean of last 10 50.0%)."},
        {50, {3}, "Practise next: shot 3 (no complete run yet)."},
        {75,
         {1, 3},
         "Practise next: shot 3 (no complete run yet), shot 1 (mean of last 10 50.0%)."},
    };
    for (const GuidanceCase& c : cases) {
        const std::string page =
            BuildProgressReport({.journal = &journal, .store = &store, .target_percent = c.target});
        std::vector<int> marked;
        const std::string_view table = Between(page, "<table class=\"shots\">", "</table>");
        for (std::size_t at = table.find("<tr class=\"next\"><td>"); at != std::string_view::npos;
             at = table.find("<tr class=\"next\"><td>", at + 1))
            marked.push_back(std::atoi(std::string(Between(table, "<td>", "</td>", at)).c_str()));
        EXPECT_EQ(marked, c.marked) << c.target;
        EXPECT_EQ(Count(table, "&#9650; next"), c.marked.size());
        EXPECT_THAT(page, HasSubstr(std::string("<p class=\"guidance\">") + c.guidance));
    }
    // Every shot at its target: nothing is marked, and the line says why.
    store["P"].erase(2);
    const std::string page =
        BuildProgressReport({.journal = &journal, .store = &store, .target_percent = 50});
    EXPECT_EQ(Count(page, "<tr class=\"next\">"), 0u);
    EXPECT_THAT(page, HasSubstr("Nothing to practise next: every shot met the target"));
}

// With no target, the Target column shows the dash; a shot without a run is captioned "0 runs".
TEST(ReportHtml, NoTargetShowsTheDash) {
    const ReportAggregation journal = TwoPacks();
    const std::string page = BuildProgressReport({.journal = &journal, .target_percent = 0});
    EXPECT_THAT(std::string(Section(page, "Older")),
                HasSubstr("<td>&#8212;</td><td>&#8212;</td><td>0 (3)</td>"));
    EXPECT_THAT(page, HasSubstr("No target consistency set."));
}

// The newest 20 sessions are listed; the line under them counts the others only.
TEST(ReportHtml, TheEarlierSessionsLineCountsOnlyThoseNotListed) {
    ReportAggregation journal;
    // 23 sessions two hours apart, session i of i + 1 outcomes.
    for (int session = 0; session < 23; ++session)
        for (int outcome = 0; outcome <= session; ++outcome)
            journal.Add(kMorning + session * 7200 + outcome, "P", 0, 1, 1, true);
    const std::string page = BuildProgressReport({.journal = &journal});
    const std::string_view sessions = Between(page, "<table class=\"sessions\">", "</table>");
    EXPECT_EQ(Count(sessions, "<tr><td>"), 20u);
    EXPECT_THAT(page, HasSubstr("And 3 earlier sessions, 6 attempts.</p>"));  // 1 + 2 + 3
}

// The weeks and months practised, the newest first: attempts, goals, rate, runs, the best run
// and the change of the rate against the period practised before.
TEST(ReportHtml, PeriodTablesByWeekAndByMonth) {
    ReportAggregation journal;
    // Monday 2026-12-14: runs of one, 1 goal in 2. The Wednesday after: 3 in 3. 2027-01-04: 0 in 1.
    const std::int64_t monday = kMorning;
    const int goals[][2] = {{0, 1}, {0, 0}, {9, 1}, {9, 1}, {9, 1}, {21, 0}};
    for (int i = 0; i < 6; ++i)
        journal.Add(monday + goals[i][0] * 86400 + i * 60, "P", 0, 1, 1, goals[i][1] == 1);
    const std::string page = BuildProgressReport({.journal = &journal});
    const std::string_view weeks = Between(page, "<table class=\"weeks\">", "</table>");
    EXPECT_THAT(std::string(weeks),
                HasSubstr("<tr><td>2027-01-04</td><td>1</td><td>0</td><td>0.0%</td><td>1</td>"
                          "<td>0.0%</td><td>&#8722;100.0 pts</td></tr>"
                          "<tr><td>2026-12-21</td><td>3</td><td>3</td><td>100.0%</td><td>3</td>"
                          "<td>100.0%</td><td>+50.0 pts</td></tr>"
                          "<tr><td>2026-12-14</td><td>2</td><td>1</td><td>50.0%</td><td>2</td>"
                          "<td>100.0%</td><td>&#8212;</td></tr>"));
    const std::string_view months = Between(page, "<table class=\"months\">", "</table>");
    EXPECT_THAT(std::string(months),
                HasSubstr("<tr><td>2027-01</td><td>1</td><td>0</td><td>0.0%</td><td>1</td>"
                          "<td>0.0%</td><td>&#8722;80.0 pts</td></tr>"
                          "<tr><td>2026-12</td><td>5</td><td>4</td><td>80.0%</td><td>5</td>"
                          "<td>100.0%</td><td>&#8212;</td></tr>"));
}

// Only the months practised, labelled, at most the last twelve; the earlier ones in one line; a
// square a day with its tooltip, and the legend.
TEST(ReportHtml, TheCalendarShowsTheMonthsPractisedAndSumsUpTheEarlierOnes) {
    ReportAggregation journal;
    // One outcome on the 14th of each of 14 months from 2025-11 on, and two more on the last day.
    for (int month = 0; month < 14; ++month)
        journal.Add(kMorning - (13 - month) * 31LL * 86400, "P", 0, 1, 1, true);
    journal.Add(kMorning + 5, "P", 0, 1, 1, false);
    journal.Add(kMorning + 6, "P", 0, 1, 1, false);
    const std::string page = BuildProgressReport({.journal = &journal});
    const std::string_view calendar = Between(page, "<svg class=\"calendar\"", "</svg>");
    std::vector<std::string> labels;
    for (std::size_t at = calendar.find("<text class=\"month\""); at != std::string_view::npos;
         at = calendar.find("<text class=\"month\"", at + 1))
        labels.emplace_back(Between(calendar, ">", "</text>", at));
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_EQ(labels.back(), "Dec 2026");
    EXPECT_THAT(std::string(calendar), HasSubstr("<title>2026-12-14: 3 outcomes</title>"));
    EXPECT_THAT(std::string(calendar), HasSubstr("<title>2026-12-15: no practice</title>"));
    EXPECT_EQ(Count(calendar, "class=\"day l4\""), 1u);
    EXPECT_THAT(page, HasSubstr("And 2 earlier months of practice: 2 days, 2 outcomes.</p>"));
    EXPECT_THAT(page, HasSubstr("more outcomes a day (the busiest: 3)"));
}

}  // namespace
