#pragma once
// What the progress report shows of every pack, gathered from the practice journal in one pass:
// each shot's runs with the time each one completed (its runs and streaks counted as the page's
// "Progress:" section counts them), the days practised and the sessions. No host, no file.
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

#include "ui/ProgressTrends.h"

inline constexpr std::int64_t kSessionBreak = 30 * 60;  // seconds
inline constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Days since 1970, UTC, rounded down for times before it too.
inline std::int64_t DayOf(std::int64_t time_utc) {
    const std::int64_t day = time_utc / kSecondsPerDay;
    return time_utc % kSecondsPerDay < 0 ? day - 1 : day;
}

struct ReportSession {
    std::int64_t start = 0;  // the first outcome's time
    std::int64_t end = 0;    // the last one's
    std::int64_t attempts = 0;
    std::int64_t goals = 0;
};

struct ReportPack {
    std::string name;       // the bytes as the journal holds them
    ProgressTrends trends;  // runs and streaks per shot
    std::map<std::int32_t, std::vector<std::int64_t>> run_times;  // per shot, each run's end
    std::map<std::int64_t, std::int64_t> outcomes_by_day;         // day since 1970 -> outcomes
    std::vector<ReportSession> sessions;                          // oldest first
    std::int64_t last_time = 0;                                   // the newest outcome's time
};

class ReportAggregation {
public:
    void Add(std::int64_t time_utc, std::string_view pack, std::int32_t shot_index,
             std::int32_t attempt, std::int32_t run_length, bool goal);

    // Every pack the journal names, the newest practice first (equal times by name).
    std::vector<const ReportPack*> NewestFirst() const;
    const ReportPack* Find(std::string_view pack) const;

private:
    ReportPack& PackNamed(std::string_view pack);

    std::vector<ReportPack> packs_;  // in the order first met
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t last_ = 0;  // the pack of the last outcome: the journal keeps to one for a while
};
