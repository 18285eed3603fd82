/*
 * Folds a stream of attempt outcomes into streaks and complete-run consistencies per shot. Add
 * updates the streak first, then advances or abandons the run, and on the run's final attempt
 * stores its percentage for SummarizeProgress to read. Streak and run each remember their own last
 * attempt, because the streak goes on while no run is being followed.
 */
#include "ui/ProgressTrends.h"

#include <algorithm>
#include <utility>

#include "ui/DerivedFigures.h"

namespace {

constexpr std::size_t kRecentRuns = 10;

// The consistency the page showed for the run the moment it completed.
float RunConsistency(std::int32_t attempts, std::int32_t successes) {
    ShotStats run;
    run.attempts = attempts;
    run.successes = successes;
    return ComputeDerivedFigures(run).current_consistency;
}

// Whether outcomes of the shot are missing between its last outcome and this attempt's.
bool MissesOutcomes(const ShotProgress& shot, std::int32_t attempt) {
    if (attempt == 1 || shot.last_outcome_attempt == 0) return false;
    // After attempt 4, another 4 or a 5 follows on, while 3 or 7 shows a gap. The sum is 64-bit so
    // that adding 1 cannot overflow.
    return attempt != shot.last_outcome_attempt &&
           std::int64_t{attempt} != std::int64_t{shot.last_outcome_attempt} + 1;
}

void FollowStreak(ShotProgress& shot, std::int32_t attempt, bool goal) {
    // Has to compare before last_outcome_attempt is overwritten. After a gap, a goal makes the
    // streak 1.
    if (MissesOutcomes(shot, attempt)) shot.streak = 0;
    shot.last_outcome_attempt = attempt;
    shot.streak = goal ? shot.streak + 1 : 0;
    shot.best_streak = std::max(shot.best_streak, shot.streak);
}

}  // namespace

void ProgressTrends::Restart(std::string pack) {
    pack_ = std::move(pack);
    shots_.clear();
}

void ProgressTrends::Add(std::int32_t shot_index, std::int32_t attempt, std::int32_t run_length,
                         bool goal) {
    ShotProgress& shot = shots_[shot_index];
    // Stands before the run logic, whose early returns would otherwise skip the streak.
    FollowStreak(shot, attempt, goal);
    if (attempt == 1) {
        shot.in_run = true;
        shot.successes = 0;
    } else if (!shot.in_run || (attempt != shot.last_attempt &&
                                std::int64_t{attempt} != std::int64_t{shot.last_attempt} + 1)) {
        // Once abandoned, the run stays closed until the next attempt 1, even if later attempts
        // are consecutive again.
        shot.in_run = false;
        return;
    }
    shot.last_attempt = attempt;
    if (goal) ++shot.successes;
    // With a run length of 1, attempt 1 both starts and completes the run.
    if (attempt != run_length) return;
    const float consistency = RunConsistency(attempt, shot.successes);
    shot.best = shot.consistencies.empty() ? consistency : std::max(shot.best, consistency);
    shot.consistencies.push_back(consistency);
    shot.last_run_attempts = attempt;
    shot.last_run_successes = shot.successes;
    // Closing the run keeps a second outcome of the final attempt from being stored as another
    // complete run.
    shot.in_run = false;
}

ProgressSummary SummarizeProgress(const ShotProgress& shot) {
    ProgressSummary summary;
    summary.runs = shot.consistencies.size();
    if (summary.runs == 0) return summary;
    summary.last = shot.consistencies.back();
    summary.best = shot.best;
    // With 12 runs the sum covers indexes 2 to 11; with 3 runs it covers all of them and divides
    // by 3.
    const std::size_t recent = std::min(summary.runs, kRecentRuns);
    double sum = 0.0;
    for (std::size_t i = summary.runs - recent; i < summary.runs; ++i) sum += shot.consistencies[i];
    summary.mean_of_last_ten = static_cast<float>(sum / static_cast<double>(recent));
    return summary;
}
