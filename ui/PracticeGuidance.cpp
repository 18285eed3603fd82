/*
 * Judges progress from the complete runs held in the trends: it counts the shots whose last run
 * reached a target and ranks shots by how much work they need. Both functions walk the pack's own
 * shots and look each one up in the trends, so a shot without outcomes is still ranked, while
 * trends for shots outside the pack have no effect.
 */
#include "ui/PracticeGuidance.h"

#include <algorithm>

bool MeetsTarget(std::int32_t successes, std::int32_t attempts, std::int32_t target_percent) {
    if (target_percent <= 0 || attempts <= 0) return false;
    // Multiplying instead of dividing avoids rounding: 7 of 10 against 70 compares 700 with 700
    // and meets it. The products are 64-bit because they could overflow 32 bits.
    return std::int64_t{successes} * 100 >= std::int64_t{target_percent} * attempts;
}

std::size_t ShotsMeetingTarget(const ShotTable& pack_shots, const ProgressTrends& trends,
                               std::int32_t target_percent) {
    std::size_t met = 0;
    for (const auto& [shot, record] : pack_shots) {
        const auto progress = trends.shots().find(shot);
        if (progress == trends.shots().end()) continue;
        const ShotProgress& p = progress->second;
        // A shot still in its first run has last_run_attempts at 0, which MeetsTarget turns down.
        if (MeetsTarget(p.last_run_successes, p.last_run_attempts, target_percent)) ++met;
    }
    return met;
}

std::vector<ShotToPractise> ShotsToPractise(const ShotTable& pack_shots,
                                            const ProgressTrends& trends, std::size_t count) {
    std::vector<ShotToPractise> shots;
    shots.reserve(pack_shots.size());
    for (const auto& [shot, record] : pack_shots) {
        ShotToPractise candidate;
        candidate.shot_index = shot;
        const auto progress = trends.shots().find(shot);
        if (progress != trends.shots().end() && !progress->second.consistencies.empty()) {
            candidate.completed = true;
            candidate.mean_of_last_ten = SummarizeProgress(progress->second).mean_of_last_ten;
        }
        shots.push_back(candidate);
    }
    // Ending on the shot index settles ties, which matters because partial_sort is not stable.
    const auto weaker = [](const ShotToPractise& a, const ShotToPractise& b) {
        if (a.completed != b.completed) return !a.completed;
        if (a.completed && a.mean_of_last_ten != b.mean_of_last_ten)
            return a.mean_of_last_ten < b.mean_of_last_ten;
        return a.shot_index < b.shot_index;
    };
    // The cap keeps the middle iterator inside the vector when count exceeds the number of shots;
    // the resize then drops the unsorted rest.
    const std::size_t kept = std::min(count, shots.size());
    std::partial_sort(shots.begin(), shots.begin() + static_cast<std::ptrdiff_t>(kept), shots.end(),
                      weaker);
    shots.resize(kept);
    return shots;
}
