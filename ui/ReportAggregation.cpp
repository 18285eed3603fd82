/*
 * Files each outcome under its pack and brings the pack's trends, completed runs, day figures and
 * sessions up to date together. Packs sit in a vector and are known by their index, which
 * PackIndex hands out and AddToPack takes; Add chains the two. A pack's outcomes have to arrive in
 * journal order, since runs, streaks and sessions are judged against what came before. Weeks and
 * months are summed from the days when asked for.
 */
#include "ui/ReportAggregation.h"

#include <algorithm>
#include <chrono>

namespace {

void FollowSession(std::vector<ReportSession>& sessions, std::int64_t time_utc, bool goal) {
    // The gap is measured both ways: 1800 seconds forward or back continue the session, 1801 start
    // another.
    const bool continues = !sessions.empty() && time_utc - sessions.back().end <= kSessionBreak &&
                           sessions.back().end - time_utc <= kSessionBreak;
    if (!continues) sessions.push_back({.start = time_utc, .end = time_utc});
    ReportSession& session = sessions.back();
    // After a small step back of the clock the end stays where it was, so it cannot fall before
    // the start.
    session.end = std::max(session.end, time_utc);
    ++session.attempts;
    if (goal) ++session.goals;
}

}  // namespace

void ReportPeriod::Add(const ReportPeriod& other) {
    // Without runs, best_run is a 0.0 that means no figure, so it must not enter the comparison
    // from either side.
    if (other.runs > 0) best_run = runs > 0 ? std::max(best_run, other.best_run) : other.best_run;
    outcomes += other.outcomes;
    goals += other.goals;
    runs += other.runs;
}

std::int64_t MonthOf(std::int64_t day) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{day}}};
    // Day 31 is 1970-02-01: 0 * 12 + (2 - 1) gives month 1.
    return (static_cast<int>(date.year()) - 1970) * 12 +
           (static_cast<int>(static_cast<unsigned>(date.month())) - 1);
}

std::int64_t FirstDayOfMonth(std::int64_t month) {
    using namespace std::chrono;
    // Division rounds toward zero, hence the 11 for months before 1970: month -1 gives years -1,
    // then -1 + 12 + 1 = 12, December 1969.
    const std::int64_t years = month >= 0 ? month / 12 : (month - 11) / 12;
    const year_month_day first{year{static_cast<int>(1970 + years)},
                               std::chrono::month{static_cast<unsigned>(month - years * 12 + 1)},
                               std::chrono::day{1}};
    return sys_days{first}.time_since_epoch().count();
}

std::map<std::int64_t, ReportPeriod> PracticeByWeek(const ReportPack& pack) {
    std::map<std::int64_t, ReportPeriod> weeks;
    for (const auto& [day, figures] : pack.days) weeks[MondayOf(day)].Add(figures);
    return weeks;
}

std::map<std::int64_t, ReportPeriod> PracticeByMonth(const ReportPack& pack) {
    std::map<std::int64_t, ReportPeriod> months;
    for (const auto& [day, figures] : pack.days) months[MonthOf(day)].Add(figures);
    return months;
}

ShotTable PackShots(const ReportPack* journal, const ShotTable* stored) {
    ShotTable shots;
    if (stored) shots = *stored;
    // try_emplace leaves a shot that the stats file already holds untouched, record included.
    if (journal)
        for (const auto& [shot, progress] : journal->trends.shots()) shots.try_emplace(shot);
    return shots;
}

std::size_t ReportAggregation::PackIndex(std::string_view pack) {
    if (last_ < packs_.size() && packs_[last_].name == pack) return last_;
    // The size passed here is the index that emplace_back gives the new pack below.
    auto [at, added] = index_.try_emplace(std::string(pack), packs_.size());
    if (added) {
        packs_.emplace_back();
        packs_.back().name = pack;
        packs_.back().trends.Restart(std::string(pack));
    }
    last_ = at->second;
    return last_;
}

void ReportAggregation::Add(std::int64_t time_utc, std::string_view pack, std::int32_t shot_index,
                            std::int32_t attempt, std::int32_t run_length, bool goal) {
    AddToPack(PackIndex(pack), time_utc, shot_index, attempt, run_length, goal);
}

void ReportAggregation::AddToPack(std::size_t pack, std::int64_t time_utc, std::int32_t shot_index,
                                  std::int32_t attempt, std::int32_t run_length, bool goal) {
    // This reference points into packs_, which PackIndex may reallocate when it adds a pack; that
    // is why the two must not overlap.
    ReportPack& entry = packs_[pack];
    const auto& shots = entry.trends.shots();
    const auto before = shots.find(shot_index);
    // Read before the trends take the outcome: one more consistency afterwards is the sign that
    // this outcome completed a run.
    const std::size_t runs_before = before == shots.end() ? 0 : before->second.consistencies.size();
    entry.trends.Add(shot_index, attempt, run_length, goal);
    ReportPeriod outcome{.outcomes = 1, .goals = goal ? 1 : 0};
    const ShotProgress& shot = shots.at(shot_index);
    if (shot.consistencies.size() != runs_before) {
        entry.runs[shot_index].push_back({.time = time_utc,
                                          .goals = shot.last_run_successes,
                                          .attempts = shot.last_run_attempts});
        outcome.runs = 1;
        outcome.best_run = shot.consistencies.back();
    }
    entry.days[DayOf(time_utc)].Add(outcome);
    FollowSession(entry.sessions, time_utc, goal);
    entry.last_time = std::max(entry.last_time, time_utc);
}

std::vector<const ReportPack*> ReportAggregation::NewestFirst() const {
    // The pointers hold until PackIndex adds another pack.
    std::vector<const ReportPack*> order;
    order.reserve(packs_.size());
    for (const ReportPack& pack : packs_) order.push_back(&pack);
    std::sort(order.begin(), order.end(), [](const ReportPack* a, const ReportPack* b) {
        if (a->last_time != b->last_time) return a->last_time > b->last_time;
        return a->name < b->name;
    });
    return order;
}

const ReportPack* ReportAggregation::Find(std::string_view pack) const {
    const auto at = index_.find(std::string(pack));
    return at == index_.end() ? nullptr : &packs_[at->second];
}
