// One outcome of an attempt, from the game's event to the plugin's own shot reset, in the order
// it happens: the event, the outcome delay, the run's record, the lifetime bests, the commit to
// the store, the save and the journal line handed to the writer, a completed run cleared, the
// session's figures, the overlay told, and the reset scheduled. The rules themselves are plain
// logic in stats/; the disk work is the writer's, handed over through each kind's game side.
#include <cstdint>
#include <string>

#include "Halvaren.h"
#include "stats/LifetimeBest.h"
#include "stats/ShotNumber.h"
#include "stats/ShotRules.h"
#include "text/NumberText.h"
#include "text/TextBuilder.h"
#include "ui/DerivedFigures.h"
#include "ui/PracticeGuidance.h"

namespace {

constexpr float kOutcomeDelay = 0.05f;  // seconds from the event to the recorded outcome
constexpr float kResetDelay = 0.1f;     // seconds from a recorded outcome to the automatic reset

}  // namespace

// --- The event ---

void Halvaren::OnGoalScored() {
    if (plugin_enabled && game_wrapper->IsInCustomTraining()) ScheduleOutcome(true);
}

void Halvaren::OnBallExploded() {
    if (plugin_enabled && game_wrapper->IsInCustomTraining()) ScheduleOutcome(false);
}

// The guard was applied when the event arrived; the outcome is recorded whatever has changed since.
void Halvaren::ScheduleOutcome(bool success) {
    game_wrapper->SetTimeout(
        callback_guard.Guard([this, success](GameWrapper*) { HandleAttempt(success); }),
        kOutcomeDelay);
}

// --- The outcome ---

void Halvaren::HandleAttempt(bool success) {
    const auto record = session_table.find(current_shot);
    if (record == session_table.end()) return;
    ShotStats& stats = record->second;
    const std::int32_t attempt = stats.attempts;
    if (attempt == 0) {
        writer_door.Log(
            "Skipping HandleAttempt: Attempt count is 0 (Race condition/Reset overlap).");
        return;
    }
    const std::int32_t run_length = max_attempts;
    const float boost = current_boost;

    // 1. Recorded in the run.
    writer_door.Log(AddOutcomeToRun(stats, success, boost));
    current_boost = 0.0f;
    // 2. Evaluated against the shot's lifetime bests.
    UpdateLifetimeBest(stats);
    // 3. Committed to the lifetime store, and 4. the save handed to the writer.
    CommitSessionTable();
    stats_file_side.Save();

    // 5. A completed run cleared. Equality, not at-least: a run whose length was lowered below its
    // count never completes here; the next attempt start takes it over instead.
    const ShotStats run = stats;
    const bool run_completed = attempt == run_length;
    if (run_completed) {
        stats = ClearedRun(stats);
        current_boost = 0.0f;
        writer_door.Log((TextBuilder() << "Shot " << ShotNumber(current_shot)
                                       << " completed max attempts. Session stats reset and "
                                          "shot repeated (new run started).")
                            .str());
    }

    // 6. The session's figures, with the run as it stood before it was cleared.
    FollowPractice(success, run, run_completed);
    // 7. The journal line handed to the writer.
    journal_side.Record(success, attempt, run_length, boost);
    // 8. The overlay and every other kind of file work told.
    FiguresChanged();
    // 9. The shot reset, after the reset delay.
    ScheduleAutomaticReset();
}

// --- Its steps, in the order taken ---

void Halvaren::UpdateLifetimeBest(ShotStats& stats) {
    const ShotStats before = stats;
    for (std::string& line : ApplyLifetimeBestRules(stats, ShotNumber(current_shot))) {
        writer_door.Log(std::move(line));
    }
    NoteBestRunChange(before, stats);
}

void Halvaren::NoteBestRunChange(const ShotStats& before, const ShotStats& after) {
    if (before.lifetime_attempts_at_best == after.lifetime_attempts_at_best &&
        before.lifetime_best_successes == after.lifetime_best_successes &&
        before.lifetime_best_total_boost == after.lifetime_best_total_boost)
        return;
    if (!active_pack.empty()) session_summary.NoteBestRunImproved(active_pack, current_shot);
}

// Never erases a pack's bests: with no active pack or an empty table there is nothing to commit.
void Halvaren::CommitSessionTable() {
    if (CommitTable(lifetime_store, active_pack, session_table))
        stats_file_side.NoteChanged(active_pack);  // for the next save handed to the writer
}

void Halvaren::FollowPractice(bool success, const ShotStats& run, bool run_completed) {
    // Outside a pack nothing is kept, so there is nothing to sum up.
    if (!active_pack.empty())
        session_summary.AddOutcome(active_pack, current_shot, run.attempts, success, run_completed);
    if (run_completed && MeetsTarget(run.successes, run.attempts, target_consistency)) {
        std::string line =
            (TextBuilder() << "Target met on shot " << ShotNumber(current_shot) << ": ").str();
        AppendFixed1(line, ComputeDerivedFigures(run).current_consistency);
        line += (TextBuilder() << "% (target " << target_consistency << "%).").str();
        writer_door.Log(line);
    }
    WatchForLeavingTraining();
}

// The flag goes up before the command runs: the host may raise the reset event while the command
// is still running, and that event must already count as the plugin's own.
void Halvaren::ScheduleAutomaticReset() {
    game_wrapper->SetTimeout(callback_guard.Guard([this](GameWrapper*) {
        self_reset_pending = true;
        cvar_manager->executeCommand("shot_reset", true);
    }),
                             kResetDelay);
}
