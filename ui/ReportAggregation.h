#pragma once
// What the progress report shows of every pack, gathered from the practice journal in one pass:
// each shot's runs with the time each one completed (its runs and streaks counted as the page's
// "Progress:" section counts them), the figures of each day practised and the sessions. No host,
// no file.
//
// A session is a pack's outcomes with no more than kSessionBreak between one and the next; a
// longer pause, or a clock that went back by more than that, starts another. Days are UTC days,
// as the journal's times are.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "stats/ShotStats.h"
#include "ui/ProgressTrends.h"

inline constexpr std::int64_t kSessionBreak = 30 * 60;  // seconds
inline constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Days since 1970, UTC, rounded down for times before it too.
inline std::int64_t DayOf(std::int64_t time_utc) {
    const std::int64_t day = time_utc / kSecondsPerDay;
    return time_utc % kSecondsPerDay < 0 ? day - 1 : day;
}

// The Monday of a day's week, as a day since 1970 (1970-01-01 was a Thursday).
inline std::int64_t MondayOf(std::int64_t day) {
    const std::int64_t weekday = ((day + 3) % 7 + 7) % 7;  // 0 on Mondays
    return day - weekday;
}

std::int64_t MonthOf(std::int64_t day);  // months since 1970-01
std::int64_t FirstDayOfMonth(std::int64_t month);

struct ReportSession {
    std::int64_t start = 0;  // the first outcome's time
    std::int64_t end = 0;    // the last one's
    std::int64_t attempts = 0;
    std::int64_t goals = 0;
};

// A complete run as the report shows it: when it completed and how it went.
struct ReportRun {
    std::int64_t time = 0;  // its last outcome's
    std::int32_t goals = 0;
    std::int32_t attempts = 0;
    bool operator==(const ReportRun&) const = default;
};

// What one day (or a week, a month: the days summed) of a pack holds.
struct ReportPeriod {
    std::int64_t outcomes = 0;
    std::int64_t goals = 0;
    std::int64_t runs = 0;  // runs completed in it
    float best_run = 0.0f;  // the highest consistency of those, in percent
    void Add(const ReportPeriod& other);
    bool operator==(const ReportPeriod&) const = default;
};

struct ReportPack {
    std::string name;                                     // the bytes as the journal holds them
    ProgressTrends trends;                                // runs and streaks per shot
    std::map<std::int32_t, std::vector<ReportRun>> runs;  // per shot, oldest first
    std::map<std::int64_t, ReportPeriod> days;            // day since 1970 -> its figures
    std::vector<ReportSession> sessions;                  // oldest first
    std::int64_t last_time = 0;                           // the newest outcome's time
};

// A pack's days summed by week (keyed by its Monday) and by month (keyed by MonthOf).
std::map<std::int64_t, ReportPeriod> PracticeByWeek(const ReportPack& pack);
std::map<std::int64_t, ReportPeriod> PracticeByMonth(const ReportPack& pack);

// The shots of a pack, either side of which may be missing: those the stats file holds, with
// their records, and those only the journal names, with empty ones.
ShotTable PackShots(const ReportPack* journal, const ShotTable* stored);

class ReportAggregation {
public:
    void Add(std::int64_t time_utc, std::string_view pack, std::int32_t shot_index,
             std::int32_t attempt, std::int32_t run_length, bool goal);

    // Add in two steps, for a journal read by several threads: the pack's number (a new one when
    // it is new), then its outcomes in order. AddToPack may run on several threads at once for
    // different packs, never beside PackIndex.
    std::size_t PackIndex(std::string_view pack);
    void AddToPack(std::size_t pack, std::int64_t time_utc, std::int32_t shot_index,
                   std::int32_t attempt, std::int32_t run_length, bool goal);

    // Every pack the journal names, the newest practice first (equal times by name).
    std::vector<const ReportPack*> NewestFirst() const;
    const ReportPack* Find(std::string_view pack) const;

private:
    std::vector<ReportPack> packs_;  // in the order first met
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t last_ = 0;  // the pack of the last outcome: the journal keeps to one for a while
};
