// The session table for the pack being played: its set-up, and the settings page's two resets.
#include "Halvaren.h"
#include "plugin/TrainingEditor.h"
#include "stats/ShotRules.h"

void Halvaren::InitializeSessionStats() {
    CommitSessionTable();  // under the name of the pack played so far
    session_table.clear();
    current_shot = 0;
    current_boost = 0.0f;
    auto editor = FindTrainingEditor(*game_wrapper);
    active_pack = editor ? editor->GetTrainingFileName().ToString() : std::string();
    // In training without a game state there is nothing to set up and nothing to say yet.
    if (!editor && game_wrapper->IsInCustomTraining()) return;
    if (editor) {
        session_table = NewSessionTable(lifetime_store, active_pack, editor->GetTotalRounds());
        current_shot = editor->GetRoundNum();
    }
    writer_door.Log("Session stats initialized for pack: " + active_pack);
    SummarizePacksLeftBehind();
}

void Halvaren::ResetLifetimeStats() {
    if (active_pack.empty()) {
        writer_door.Log("Cannot reset lifetime stats: No active training pack loaded.");
        return;
    }
    // The file as it stood is kept before anything changes: a reset that cannot keep it is
    // refused, and says so in one line.
    const std::string reset_pack = active_pack;  // the set-up below may change it
    stats_file_side.SaveAfterLifetimeReset(reset_pack, [this, reset_pack] {
        stats_file_side.NoteChanged(reset_pack);
        if (lifetime_store.erase(reset_pack) > 0) {
            writer_door.Log("Lifetime stats cleared for pack: " + reset_pack);
        } else {
            writer_door.Log("No saved lifetime stats found for pack: " + reset_pack + ".");
        }
        // Emptied first so the set-up's commit cannot write the old bests back.
        session_table.clear();
        InitializeSessionStats();
        FiguresChanged();
    });
}

void Halvaren::ResetSessionStats() {
    for (auto& [index, record] : session_table) record = ClearedRun(record);
    current_boost = 0.0f;
    writer_door.Log("Session stats reset by user action (values zeroed).");
    FiguresChanged();
}
