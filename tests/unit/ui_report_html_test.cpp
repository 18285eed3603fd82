// The progress report's page as text: the packs in order, names escaped, the figures of the shot
// table, one chart per shot with a point per run and the target line, and nothing that runs or
// fetches. What a browser makes of it is the end-to-end suite's (report_browser_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ui/ReportHtml.h"

namespace {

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
    // by the last run, no streak now, best streak 3. Shot 2 has no run: practise it first.
    EXPECT_THAT(std::string(older),
                HasSubstr("<tr class=\"next\"><td>1</td><td>3</td><td>0.0%</td><td>50.0%</td>"
                          "<td>2/2 (100.0%)</td><td>6.7</td><td>not met</td><td>0 (3)</td>"));
    EXPECT_THAT(std::string(older),
                HasSubstr("<tr class=\"next\"><td>2</td><td>0</td><td>&#8212;</td>"));
    const std::string_view charts = older.substr(0, older.find("<h3>Practice days</h3>"));
    EXPECT_EQ(Count(charts, "<svg class=\"chart\""), 2u);
    EXPECT_EQ(Count(charts, "<circle "), 3u);
    EXPECT_EQ(Count(charts, "<line class=\"target\""), 2u);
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

}  // namespace
