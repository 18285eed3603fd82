// The lifetime-best rules.
#include "stats/LifetimeBest.h"

#include <cmath>

#include "stats/ShotRules.h"
#include "text/TextBuilder.h"

namespace {

// The least boost of one success is tracked apart from the best run, whatever the run holds. A
// stored least boost that is no number means no goal yet, as infinity does.
void ApplyMinimumBoostRule(ShotStats& stats, std::int64_t shot_number,
                           std::vector<std::string>& lines) {
    const float best = std::isnan(stats.lifetime_best_min_boost) ? kClearedMinBoost
                                                                 : stats.lifetime_best_min_boost;
    // Written as a negated less-than so that a run whose least boost is NaN also leaves the best
    // alone, as an equal value does.
    if (!(stats.min_boost < best)) return;
    stats.lifetime_best_min_boost = stats.min_boost;
    lines.push_back((TextBuilder() << "New Lifetime Best Min Boost (Individual) for Shot "
                                   << shot_number << ": " << stats.min_boost)
                        .str());
}

// The four fields are replaced together, so they describe one single run and not a mix of maxima.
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
    // Length alone decides here: with a best of 10 attempts and 6 successes, a run of 11 and 2
    // replaces it and lowers the best success count to 2.
    if (stats.attempts > stats.lifetime_attempts_at_best) {
        TakeRunAsBest(stats);
        lines.push_back((TextBuilder()
                         << "New Lifetime Best Run Length (Attempts/Success) for Shot "
                         << shot_number << ": " << stats.attempts << "/" << stats.successes)
                            .str());
    } else if (stats.successes > stats.lifetime_best_successes) {
        // A shorter run can get here: 8 attempts with 7 successes replace 10 with 6, and from then
        // on 9 attempts pass the length rule.
        TakeRunAsBest(stats);
        lines.push_back((TextBuilder() << "New Absolute Best Success Count for Shot " << shot_number
                                       << ": " << stats.successes << "/" << stats.attempts)
                            .str());
    } else if (stats.successes == stats.lifetime_best_successes &&
               stats.attempts >= stats.lifetime_attempts_at_best &&
               stats.total_boost < stats.lifetime_best_total_boost) {
        // The first rule has failed by now, so the attempts equal those of the best run.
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
    // A run without attempts cannot become the best run, though its least boost has been compared
    // above.
    if (stats.attempts > 0) ApplyBestRunRules(stats, shot_number, lines);
    return lines;
}

ShotStats MergeLifetimeBests(const ShotStats& stored, const ShotStats& later) {
    ShotStats merged = stored;
    // The later bests pose as the current run, so that the ordinary rules can weigh them against
    // the stored ones.
    merged.attempts = later.lifetime_attempts_at_best;
    merged.successes = later.lifetime_best_successes;
    merged.total_boost = later.lifetime_best_total_boost;
    merged.success_boost = later.lifetime_best_success_boost;
    merged.min_boost = later.lifetime_best_min_boost;
    // The shot number only appears in the returned lines, which are dropped here.
    ApplyLifetimeBestRules(merged, 0);
    return WithRunOf(merged, later);
}

void JoinStoredBests(LifetimeStore& played, const LifetimeStore& stored) {
    for (const auto& [pack, shots] : stored) {
        ShotTable& joined = played[pack];
        for (const auto& [shot, kept] : shots) {
            const auto [record, added] = joined.try_emplace(shot, kept);
            // The order of the arguments matters: 10/6 followed by 8/7 gives 8/7, but 8/7 followed
            // by 10/6 gives 10/6.
            if (!added) record->second = MergeLifetimeBests(kept, record->second);
        }
    }
}
