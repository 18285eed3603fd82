/*
 * Sorts practice outcomes into one record per pack. Add finds or creates the pack, passes the
 * outcome to its trends, then updates run times, day counts, sessions and the newest time. The
 * index stores positions rather than pointers, so it stays valid as the vector grows; pointers
 * from NewestFirst and Find hold only until an Add brings in a new pack.
 */
#include "ui/ReportAggregation.h"

#include <algorithm>

namespace {

void FollowSession(std::vector<ReportSession>& sessions, std::int64_t time_utc, bool goal) {
    // Checks both directions: a pause of exactly 1800 seconds continues the session and 1801
    // starts another, and the same goes for a clock set back.
    const bool continues = !sessions.empty() && time_utc - sessions.back().end <= kSessionBreak &&
                           sessions.back().end - time_utc <= kSessionBreak;
    if (!continues) sessions.push_back({.start = time_utc, .end = time_utc});
    ReportSession& session = sessions.back();
    // Keeps the end from moving backwards when the clock went back a little within a session.
    session.end = std::max(session.end, time_utc);
    ++session.attempts;
    if (goal) ++session.goals;
}

}  // namespace

ReportPack& ReportAggregation::PackNamed(std::string_view pack) {
    // Spares the string and the lookup while outcomes stay with one pack. The size test covers the
    // first call, when there is no pack yet.
    if (last_ < packs_.size() && packs_[last_].name == pack) return packs_[last_];
    // The size before the insertion is the position the new pack is about to take; for a known
    // name the stored position stays.
    auto [at, added] = index_.try_emplace(std::string(pack), packs_.size());
    if (added) {
        packs_.emplace_back();
        packs_.back().name = pack;
        packs_.back().trends.Restart(std::string(pack));
    }
    last_ = at->second;
    return packs_[last_];
}

void ReportAggregation::Add(std::int64_t time_utc, std::string_view pack, std::int32_t shot_index,
                            std::int32_t attempt, std::int32_t run_length, bool goal) {
    ReportPack& entry = PackNamed(pack);
    const auto& shots = entry.trends.shots();
    const auto before = shots.find(shot_index);
    // Copied before the trends change, since the map reference shows the new state afterwards. A
    // grown count is the sign of a completed run, which keeps run_times in step with
    // consistencies.
    const std::size_t runs_before = before == shots.end() ? 0 : before->second.consistencies.size();
    entry.trends.Add(shot_index, attempt, run_length, goal);
    if (shots.at(shot_index).consistencies.size() != runs_before)
        entry.run_times[shot_index].push_back(time_utc);
    ++entry.outcomes_by_day[DayOf(time_utc)];
    FollowSession(entry.sessions, time_utc, goal);
    entry.last_time = std::max(entry.last_time, time_utc);
}

std::vector<const ReportPack*> ReportAggregation::NewestFirst() const {
    std::vector<const ReportPack*> order;
    order.reserve(packs_.size());
    for (const ReportPack& pack : packs_) order.push_back(&pack);
    // Names are unique through the index, so the order is fully determined.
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
