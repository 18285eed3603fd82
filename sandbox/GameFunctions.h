#pragma once
// The game functions a plugin can hook, named as the game names them. The sandbox keeps its own
// copy of the names, apart from the plugin's, so a misspelt hook in the plugin shows up as a
// hook that never runs, as it would in the game.
#include <functional>

namespace sandbox {

class Host;

namespace game_function {
inline constexpr const char* kGoalScored = "Function TAGame.GameMetrics_TA.GoalScored";
inline constexpr const char* kResetShot = "Function TAGame.GameEvent_TrainingEditor_TA.OnResetShot";
inline constexpr const char* kBallExploded =
    "Function TAGame.GameEvent_TrainingEditor_TA.OnBallExploded";
inline constexpr const char* kSetPlaylistIndex =
    "Function TAGame.TrainingEditorNavigation_TA.SetCurrentActivePlaylistIndex";
inline constexpr const char* kStartPlayTest =
    "Function TAGame.GameEvent_TrainingEditor_TA.StartPlayTest";
inline constexpr const char* kShotAttempt =
    "Function TAGame.TrainingEditorMetrics_TA.TrainingShotAttempt";
inline constexpr const char* kSetVehicleInput = "Function TAGame.Car_TA.SetVehicleInput";
}  // namespace game_function

// The game calls function `name`: its hooks run around `body`, the post hooks with the game
// state as the caller and `params` as the parameter block.
void CallGameFunction(Host& host, const char* name, void* params = nullptr,
                      const std::function<void()>& body = {});

}  // namespace sandbox
