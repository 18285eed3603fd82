#pragma once
// The custom-training editor behind the game state, where the pack's name and size are read.
#include <optional>

#include "sdk/GameWrapper.h"

// The editor of the pack being played; nothing outside custom training or without a game state.
std::optional<TrainingEditorWrapper> FindTrainingEditor(GameWrapper& game);
