// Following the player's practice beyond the run: the consistency target, and the summary of the
// session, logged when the player leaves training, switches packs or unloads the plugin.
#include "Halvaren.h"
#include "stats/ShotNumber.h"
#include "text/NumberText.h"
#include "text/TextBuilder.h"
#include "ui/DerivedFigures.h"
#include "ui/PracticeGuidance.h"

namespace {

// How often the plugin asks the game whether the player is still in training, while there is a
// session to summarise: no event tells it that the player left.
constexpr float kLeaveWatchInterval = 1.0f;

}  // namespace

void Halvaren::FollowPractice(bool success, const ShotStats& run, bool run_completed) {
    // Outside a pack nothing is kept, so there is nothing to sum up.
    if (!active_pack.empty())
        session_summary.AddOutcome(active_pack, current_shot, run.attempts, success, run_completed);
    if (run_completed && MeetsTarget(run.successes, run.attempts, target_consistency)) {
        std::string line =
            (TextBuilder() << "Target met on shot " << ShotNumber(current_shot) << ": ").str();
        AppendFixed1(line, ComputeDerivedFigures(run).current_consistency);
        line += (TextBuilder() << "% (target " << target_consistency << "%).").str();
        Log(line);
    }
    WatchForLeavingTraining();
}

void Halvaren::NoteBestRunChange(const ShotStats& before, const ShotStats& after) {
    if (before.lifetime_attempts_at_best == after.lifetime_attempts_at_best &&
        before.lifetime_best_successes == after.lifetime_best_successes &&
        before.lifetime_best_total_boost == after.lifetime_best_total_boost)
        return;
    if (!active_pack.empty()) session_summary.NoteBestRunImproved(active_pack, current_shot);
}

void Halvaren::SummarizeSession() {
    for (const PackSession& session : session_summary.TakeAll()) Log(SessionSummaryLine(session));
}

void Halvaren::SummarizePacksLeftBehind() {
    for (const PackSession& session : session_summary.TakeAllBut(active_pack))
        Log(SessionSummaryLine(session));
}

// One watch at a time, and none once everything is summarised.
void Halvaren::WatchForLeavingTraining() {
    if (leave_watch_armed) return;
    leave_watch_armed = true;
    game_wrapper->SetTimeout(callback_guard.Guard([this](GameWrapper*) {
        leave_watch_armed = false;
        if (session_summary.empty()) return;
        if (game_wrapper->IsInCustomTraining()) {
            WatchForLeavingTraining();
            return;
        }
        SummarizeSession();
    }),
                             kLeaveWatchInterval);
}
