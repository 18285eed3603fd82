// Following the playlist: the current shot moves with the index the game reports, wrapped to the
// other end when the player steps past either end of the pack.
#include <cstring>

#include "Halvaren.h"
#include "stats/NumberText.h"

namespace {

// Shots in the loaded pack, or 0 when the game cannot say (then no index is corrected).
std::int32_t PackShotCount(GameWrapper& game) {
    if (!game.IsInCustomTraining()) return 0;
    ServerWrapper state = game.GetCurrentGameState();
    if (state.IsNull()) return 0;
    TrainingEditorWrapper editor(state.memory_address);
    if (editor.IsNull()) return 0;
    return editor.GetTotalRounds();
}

}  // namespace

void Halvaren::OnPlaylistIndexChanged(ActorWrapper, void* params, std::string) {
    if (!plugin_enabled || params == nullptr) return;
    std::int32_t reported;  // the parameter block begins with the new index
    std::memcpy(&reported, params, sizeof reported);
    const std::int32_t index = WrapPlaylistIndex(reported);
    if (index != current_shot) {
        // The shot being left keeps its run, but its bests reach the store and the file now.
        if (!session_table.empty()) {
            UpdateLifetimeBest(session_table[current_shot]);
            CommitSessionTable();
            SavePersistentStats();
        }
        current_shot = index;
        cvar_manager->log((TextBuilder() << "Playlist index changed to: " << index).str());
    }
    current_boost = 0.0f;
}

std::int32_t Halvaren::WrapPlaylistIndex(std::int32_t reported) {
    const std::int32_t shot_count = PackShotCount(*game_wrapper);
    if (shot_count <= 0) return reported;
    if (reported >= shot_count) {
        cvar_manager->log((TextBuilder() << "Playlist index looped FORWARD. Corrected index from "
                                         << reported << " to " << 0)
                              .str());
        return 0;
    }
    if (reported < 0) {
        const std::int32_t last = shot_count - 1;
        cvar_manager->log((TextBuilder() << "Playlist index looped BACKWARD. Corrected index from "
                                         << reported << " to " << last)
                              .str());
        return last;
    }
    return reported;
}
