// The session table for the pack being played: its set-up, and the two resets of the panel.
#include "Halvaren.h"

namespace {

// The pack's file name as the game reports it; empty outside training or without game objects.
std::string PackNameFromGame(GameWrapper& game) {
    if (!game.IsInCustomTraining()) return {};
    ServerWrapper state = game.GetCurrentGameState();
    if (state.IsNull()) return {};
    TrainingEditorWrapper editor(state.memory_address);
    if (editor.IsNull()) return {};
    return editor.GetTrainingFileName().ToString();
}

}  // namespace

void Halvaren::InitializeSessionStats() {
    CommitSessionTable();  // under the name of the pack played so far
    session_table.clear();
    current_shot = 0;
    current_boost = 0.0f;
    active_pack = PackNameFromGame(*game_wrapper);
    if (game_wrapper->IsInCustomTraining()) {
        ServerWrapper state = game_wrapper->GetCurrentGameState();
        if (state.IsNull()) return;
        TrainingEditorWrapper editor(state.memory_address);
        if (editor.IsNull()) return;
        const auto stored = lifetime_store.find(active_pack);
        const std::int32_t shot_count = editor.GetTotalRounds();
        for (std::int32_t index = 0; index < shot_count; ++index) {
            ShotStats record;
            if (stored != lifetime_store.end()) {
                const auto kept = stored->second.find(index);
                if (kept != stored->second.end()) record = kept->second;
            }
            ClearRun(record);
            // Least boosts below 1.0 do not carry over into a new session; the shot earns them
            // again.
            if (record.lifetime_best_min_boost < 1.0f)
                record.lifetime_best_min_boost = kClearedMinBoost;
            session_table.emplace(index, record);
        }
        current_shot = editor.GetRoundNum();
    }
    cvar_manager->log("Session stats initialized for pack: " + active_pack);
}

void Halvaren::ResetLifetimeStats() {
    if (active_pack.empty()) {
        cvar_manager->log("Cannot reset lifetime stats: No active training pack loaded.");
        return;
    }
    const std::string reset_pack = active_pack;  // the set-up below may change it
    if (lifetime_store.erase(active_pack) > 0) {
        cvar_manager->log("Lifetime stats cleared for pack: " + active_pack);
    } else {
        cvar_manager->log("No saved lifetime stats found for pack: " + active_pack + ".");
    }
    // Emptied first so the set-up's commit cannot write the old bests back.
    session_table.clear();
    InitializeSessionStats();
    SaveAfterLifetimeReset(reset_pack);  // else a reset of the last pack returns after a restart
}

void Halvaren::ResetSessionStats() {
    for (auto& [index, record] : session_table) ClearRun(record);
    current_boost = 0.0f;
    cvar_manager->log("Session stats reset by user action (values zeroed).");
}
