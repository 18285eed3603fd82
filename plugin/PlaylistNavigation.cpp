// Following the playlist: the current shot moves with the index the game reports, wrapped to the
// other end when the player steps past either end of the pack.
#include <cstring>

#include "Halvaren.h"
#include "plugin/TrainingEditor.h"
#include "stats/ShotRules.h"
#include "text/TextBuilder.h"

void Halvaren::OnPlaylistIndexChanged(ActorWrapper, void* params, std::string) {
    if (!plugin_enabled || params == nullptr) return;
    std::int32_t reported;  // the parameter block begins with the new index
    std::memcpy(&reported, params, sizeof reported);
    const std::int32_t index = CorrectPlaylistIndex(reported);
    if (index != current_shot) {
        // The shot being left keeps its run, but its bests reach the store and the file now.
        if (!session_table.empty()) {
            UpdateLifetimeBest(session_table[current_shot]);
            CommitSessionTable();
            stats_file_side.Save();
        }
        current_shot = index;
        writer_door.Log((TextBuilder() << "Playlist index changed to: " << index).str());
    }
    current_boost = 0.0f;
    FiguresChanged();
}

std::int32_t Halvaren::CorrectPlaylistIndex(std::int32_t reported) {
    auto editor = FindTrainingEditor(*game_wrapper);
    const WrappedIndex wrapped = WrapPlaylistIndex(reported, editor ? editor->GetTotalRounds() : 0);
    if (wrapped.wrap != PlaylistWrap::kNone) {
        const char* direction = wrapped.wrap == PlaylistWrap::kForward ? "FORWARD" : "BACKWARD";
        writer_door.Log((TextBuilder()
                         << "Playlist index looped " << direction << ". Corrected index from "
                         << reported << " to " << wrapped.index)
                            .str());
    }
    return wrapped.index;
}
