// The lifetime-best rules, and the member that logs what they changed.
#include "stats/LifetimeBest.h"

#include "Halvaren.h"
#include "persistence/NumberText.h"
#include "stats/ShotNumber.h"
#include "stats/ShotRules.h"

namespace {

// The least boost of one success is tracked apart from the best run, whatever the run holds.
void ApplyMinimumBoostRule(ShotStats& stats, std::int64_t shot_number,
                           std::vector<std::string>& lines) {
    if (!(stats.min_boost < stats.lifetime_best_min_boost)) return;
    stats.lifetime_best_min_boost = stats.min_boost;
    lines.push_back((TextBuilder() << "New Lifetime Best Min Boost (Individual) for Shot "
                                   << shot_number << ": " << stats.min_boost)
                        .str());
}

void TakeRunAsBest(ShotStats& stats) {
    stats.lifetime_attempts_at_best = stats.attempts;
    stats.lifetime_best_successes = stats.successes;
    stats.lifetime_best_total_boost = stats.total_boost;
    stats.lifetime_best_success_boost = stats.success_boost;
}

// Run length first, then success count, then less boost at an equal record: only the first rule
// that passes applies.
void ApplyBestRunRules(ShotStats& stats, std::int64_t shot_number,
                       std::vector<std::string>& lines) {
    if (stats.attempts > stats.lifetime_attempts_at_best) {
        TakeRunAsBest(stats);
        lines.push_back((TextBuilder()
                         << "New Lifetime Best Run Length (Attempts/Success) for Shot "
                         << shot_number << ": " << stats.attempts << "/" << stats.successes)
                            .str());
    } else if (stats.successes > stats.lifetime_best_successes) {
        TakeRunAsBest(stats);
        lines.push_back((TextBuilder() << "New Absolute Best Success Count for Shot " << shot_number
                                       << ": " << stats.successes << "/" << stats.attempts)
                            .str());
    } else if (stats.successes == stats.lifetime_best_successes &&
               stats.attempts >= stats.lifetime_attempts_at_best &&
               stats.total_boost < stats.lifetime_best_total_boost) {
        TakeRunAsBest(stats);
        lines.push_back((TextBuilder() << "Boost Tie-breaker Update for Shot " << shot_number
                                       << ". Same success count, but less total boost used.")
                            .str());
    }
}

}  // namespace

std::vector<std::string> ApplyLifetimeBestRules(ShotStats& stats, std::int64_t shot_number) {
    std::vector<std::string> lines;
    ApplyMinimumBoostRule(stats, shot_number, lines);
    if (stats.attempts > 0) ApplyBestRunRules(stats, shot_number, lines);
    return lines;
}

void Halvaren::UpdateLifetimeBest(ShotStats& stats) {
    for (std::string& line : ApplyLifetimeBestRules(stats, ShotNumber(current_shot))) {
        Log(std::move(line));
    }
}

ShotStats MergeLifetimeBests(const ShotStats& stored, const ShotStats& later) {
    ShotStats merged = stored;
    merged.attempts = later.lifetime_attempts_at_best;
    merged.successes = later.lifetime_best_successes;
    merged.total_boost = later.lifetime_best_total_boost;
    merged.success_boost = later.lifetime_best_success_boost;
    merged.min_boost = later.lifetime_best_min_boost;
    ApplyLifetimeBestRules(merged, 0);
    return WithRunOf(merged, later);
}

void JoinStoredBests(LifetimeStore& played, const LifetimeStore& stored) {
    for (const auto& [pack, shots] : stored) {
        ShotTable& joined = played[pack];
        for (const auto& [shot, kept] : shots) {
            const auto [record, added] = joined.try_emplace(shot, kept);
            if (!added) record->second = MergeLifetimeBests(kept, record->second);
        }
    }
}
