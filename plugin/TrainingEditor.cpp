#include "plugin/TrainingEditor.h"

std::optional<TrainingEditorWrapper> FindTrainingEditor(GameWrapper& game) {
    if (!game.IsInCustomTraining()) return std::nullopt;
    ServerWrapper state = game.GetCurrentGameState();
    if (state.IsNull()) return std::nullopt;
    // The editor is the game state itself, seen through its training type.
    return TrainingEditorWrapper(state.memory_address);
}
