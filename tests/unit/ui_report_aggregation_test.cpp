// The progress report's aggregation of the journal: runs (and their times), sessions, days and
// gaps in the journal, as a table of journals and what each must give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/ReportAggregation.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Small journals are fed outcome by outcome into a ReportAggregation, and the pack found by name
// is compared with figures worked out by hand. The table covers one shot of pack "P" and checks
// its runs, run times, sessions and days together, so a rule about one of them cannot quietly
// upset another. The separate tests after it cover the end of a session, the weekly and monthly
// sums, and the order of packs. Times are seconds since 1970, written as offsets from kDay, which
// is a UTC midnight; the expected days therefore follow from whole multiples of 86400.
constexpr std::int64_t kDay = 1797206400;  // 2026-12-14T00:00:00Z

struct Outcome {
    std::int64_t time;
    const char* pack;
    std::int32_t shot_index;
    std::int32_t attempt;
    std::int32_t run_length;
    bool goal;
};

// The part of a ReportSession that the table checks. The session's end is not among these fields;
// the test of a clock set back a few minutes looks at it.
struct SessionFigures {
    std::int64_t start;
    std::int64_t attempts;
    std::int64_t goals;
    bool operator==(const SessionFigures&) const = default;
};

struct AggregationCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and it must be unique in the table.
    const char* name;
    std::vector<Outcome> journal;
    // Of the pack "P", shot index 0:
    std::vector<float> runs;
    // The time of the outcome that completed each run, parallel to `runs`.
    std::vector<std::int64_t> run_times;
    std::vector<SessionFigures> sessions;
    std::map<std::int64_t, std::int64_t> days;  // day since 1970 -> outcomes
};

// Outcomes are added in the order listed, not sorted by time, so a case can make the clock go
// backwards.
ReportAggregation Aggregate(const std::vector<Outcome>& journal) {
    ReportAggregation aggregation;
    for (const Outcome& o : journal)
        aggregation.Add(o.time, o.pack, o.shot_index, o.attempt, o.run_length, o.goal);
    return aggregation;
}

// 1797206400 / 86400 = 20801 with no remainder, so kDay - 1 already falls on day 20800.
const std::int64_t kToday = kDay / 86400;

const AggregationCase kCases[] = {
    {"OneCompleteRun",
     {{kDay + 10, "P", 0, 1, 3, true},
      {kDay + 20, "P", 0, 2, 3, false},
      {kDay + 30, "P", 0, 3, 3, true}},
     {200.0f / 3.0f},
     {kDay + 30},
     {{kDay + 10, 3, 2}},
     {{kToday, 3}}},
    {"AnUnfinishedRunIsNoRun",
     {{kDay + 10, "P", 0, 1, 3, true}, {kDay + 20, "P", 0, 2, 3, true}},
     {},
     {},
     {{kDay + 10, 2, 2}},
     {{kToday, 2}}},
    {"AGapInTheAttemptsLosesTheRun",
     {{kDay + 10, "P", 0, 1, 3, true},
      {kDay + 20, "P", 0, 3, 3, true},
      {kDay + 30, "P", 0, 1, 2, false},
      {kDay + 40, "P", 0, 2, 2, true}},
     {50.0f},
     {kDay + 40},
     {{kDay + 10, 4, 3}},
     {{kToday, 4}}},
    {"APauseOverHalfAnHourStartsASession",
     {{kDay + 10, "P", 0, 1, 1, true},
      {kDay + 10 + 1800, "P", 0, 1, 1, false},
      {kDay + 10 + 1800 + 1801, "P", 0, 1, 1, true}},
     {100.0f, 0.0f, 100.0f},
     {kDay + 10, kDay + 1810, kDay + 3611},
     {{kDay + 10, 2, 1}, {kDay + 3611, 1, 1}},
     {{kToday, 3}}},
    {"OtherPacksInBetweenDoNotSplitASession",
     {{kDay + 10, "P", 0, 1, 2, true},
      {kDay + 15, "Q", 0, 1, 2, false},
      {kDay + 20, "P", 0, 2, 2, true}},
     {100.0f},
     {kDay + 20},
     {{kDay + 10, 2, 2}},
     {{kToday, 2}}},
    {"DaysAreUtcDays",
     {{kDay - 1, "P", 0, 1, 1, true},
      {kDay, "P", 0, 1, 1, false},
      {kDay + 86400 * 3, "P", 0, 1, 1, true}},
     {100.0f, 0.0f, 100.0f},
     {kDay - 1, kDay, kDay + 86400 * 3},
     {{kDay - 1, 2, 1}, {kDay + 86400 * 3, 1, 1}},
     {{kToday - 1, 1}, {kToday, 1}, {kToday + 3, 1}}},
    {"AClockThatWentBackStartsASession",
     {{kDay + 7200, "P", 0, 1, 1, true}, {kDay + 10, "P", 0, 1, 1, true}},
     {100.0f, 100.0f},
     {kDay + 7200, kDay + 10},
     {{kDay + 7200, 1, 1}, {kDay + 10, 1, 1}},
     {{kToday, 2}}},
};

class ReportAggregationTable : public ::testing::TestWithParam<AggregationCase> {};

TEST_P(ReportAggregationTable, RunsSessionsAndDays) {
    const AggregationCase& c = GetParam();
    const ReportAggregation aggregation = Aggregate(c.journal);
    const ReportPack* pack = aggregation.Find("P");
    ASSERT_NE(pack, nullptr);
    const auto shot = pack->trends.shots().find(0);
    // Even a journal without a complete run must leave an entry for the shot, with no
    // consistencies in it. Stopping here also keeps the lines below from dereferencing the end
    // iterator.
    ASSERT_NE(shot, pack->trends.shots().end());
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the expected
    // count.
    ASSERT_EQ(shot->second.consistencies.size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i)
        EXPECT_FLOAT_EQ(shot->second.consistencies[i], c.runs[i]) << "run " << i;
    std::vector<std::int64_t> run_times;
    // A shot with no complete run may have no entry in `runs`; the times then stay empty, as the
    // unfinished case expects.
    if (const auto runs = pack->runs.find(0); runs != pack->runs.end())
        for (const ReportRun& run : runs->second) run_times.push_back(run.time);
    EXPECT_EQ(run_times, c.run_times);
    std::vector<SessionFigures> sessions;
    for (const ReportSession& s : pack->sessions)
        sessions.push_back({s.start, s.attempts, s.goals});
    EXPECT_THAT(sessions, ElementsAreArray(c.sessions));
    std::map<std::int64_t, std::int64_t> days;
    // Only the outcome count of each day is compared here. Goals, runs and the best run of a day
    // are checked in the test of days, weeks and months.
    for (const auto& [day, figures] : pack->days) days[day] = figures.outcomes;
    EXPECT_EQ(days, c.days);
}

INSTANTIATE_TEST_SUITE_P(Journals, ReportAggregationTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportAggregation, AClockBackAFewMinutesKeepsTheSessionAndItsEnd) {
    // The last outcome is 300 seconds earlier than the one before it, and the session goes on. In
    // the table a step back of 7190 seconds starts a new one.
    const ReportAggregation aggregation = Aggregate({
        {kDay + 1000, "P", 0, 1, 1, true},
        {kDay + 1600, "P", 0, 1, 1, true},
        {kDay + 1300, "P", 0, 1, 1, false},  // the clock set back five minutes
    });
    const std::vector<ReportSession>& sessions = aggregation.Find("P")->sessions;
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].start, kDay + 1000);
    // The end is the latest time seen, not the time of the last outcome added, so it stays at 1600
    // and does not drop to 1300.
    EXPECT_EQ(sessions[0].end, kDay + 1600);
    EXPECT_EQ(sessions[0].attempts, 3);
}

// Each complete run with its goals and attempts, and the days, weeks (from Monday) and months
// summed: outcomes, goals, runs completed and the best of them.
TEST(ReportAggregation, RunsAndTheFiguresOfDaysWeeksAndMonths) {
    // 2026-12-14 is a Monday; 2026-12-31 a Thursday, 2027-01-01 the Friday of its week.
    constexpr std::int64_t kMonday = kDay;
    // 18 days after December 14 is January 1, so the two outcomes around this midnight fall in
    // different days and months but in the same week.
    constexpr std::int64_t kNewYear = kDay + 18 * 86400;
    const ReportAggregation aggregation = Aggregate({
        {kMonday + 10, "P", 0, 1, 2, true},
        {kMonday + 20, "P", 0, 2, 2, false},         // run 1/2
        {kMonday + 86400 * 6, "P", 1, 1, 1, true},   // Sunday: run 1/1
        {kMonday + 86400 * 7, "P", 0, 1, 2, false},  // the next Monday, an unfinished run
        {kNewYear - 60, "P", 0, 1, 2, true},
        {kNewYear + 60, "P", 0, 2, 2, true},  // run 2/2, completed in January
    });
    const ReportPack& pack = *aggregation.Find("P");
    EXPECT_THAT(pack.runs.at(0),
                ElementsAre(ReportRun{kMonday + 20, 1, 2}, ReportRun{kNewYear + 60, 2, 2}));
    EXPECT_THAT(pack.runs.at(1), ElementsAre(ReportRun{kMonday + 86400 * 6, 1, 1}));
    const std::int64_t today = kDay / 86400;
    const std::int64_t new_year = kNewYear / 86400;
    using Days = std::map<std::int64_t, ReportPeriod>;
    // The figures are outcomes, goals, runs completed and the best run in percent. An outcome
    // counts on its own day, but a run counts on the day it is completed: the run across New Year
    // gives December 31 one goal and no run, and January 1 the run at 100%.
    EXPECT_EQ(pack.days, (Days{{today, {2, 1, 1, 50.0f}},
                               {today + 6, {1, 1, 1, 100.0f}},
                               {today + 7, {1, 0, 0, 0.0f}},
                               {new_year - 1, {1, 1, 0, 0.0f}},
                               {new_year, {1, 1, 1, 100.0f}}}));
    // Each key is the day number of the week's Monday. The first week adds the days {2, 1, 1, 50}
    // and {1, 1, 1, 100} to {3, 2, 2, 100}: the counts are summed, while the best is the larger of
    // the two.
    EXPECT_EQ(PracticeByWeek(pack), (Days{{today, {3, 2, 2, 100.0f}},
                                          {today + 7, {1, 0, 0, 0.0f}},
                                          {today + 14, {2, 2, 1, 100.0f}}}));
    // Months are numbered from January 1970 as 0, so December 2026 is 56 * 12 + 11 = 683 and the
    // following January is 684.
    const std::int64_t december = (2026 - 1970) * 12 + 11;
    EXPECT_EQ(PracticeByMonth(pack),
              (Days{{december, {5, 3, 2, 100.0f}}, {december + 1, {1, 1, 1, 100.0f}}}));
    EXPECT_EQ(FirstDayOfMonth(december + 1), new_year);
    EXPECT_EQ(MondayOf(new_year), today + 14);
}

TEST(ReportAggregation, PacksNewestPracticeFirstAndEachWithItsOwnShots) {
    const ReportAggregation aggregation = Aggregate({
        {kDay + 10, "Old", 0, 1, 1, true},
        {kDay + 20, "New", 2, 1, 1, false},
        {kDay + 30, "Middle", 0, 1, 1, true},
        {kDay + 40, "New", 0, 1, 1, true},
        {kDay + 40, "Alpha", 1, 1, 1, true},  // as new as "New": by name
    });
    std::vector<std::string> names;
    for (const ReportPack* pack : aggregation.NewestFirst()) names.push_back(pack->name);
    // A pack is placed by its latest outcome: "New" began before "Middle" but was played again at
    // +40. "Alpha" ties with it there and comes first by name.
    EXPECT_THAT(names, ElementsAre("Alpha", "New", "Middle", "Old"));
    std::vector<std::int32_t> shots;
    for (const auto& [shot, progress] : aggregation.Find("New")->trends.shots())
        shots.push_back(shot);
    // Shot 2 was added before shot 0, so the shots come in index order, not in order of play. Shot
    // 1 belongs to "Alpha" and must not appear.
    EXPECT_THAT(shots, ElementsAre(0, 2));
    EXPECT_EQ(aggregation.Find("Nowhere"), nullptr);
}

}  // namespace
