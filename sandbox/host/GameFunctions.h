#pragma once
// The game functions a plugin can hook, named as the game names them. The sandbox keeps its own
// copy of the names, apart from the plugin's, so a misspelt hook in the plugin shows up as a
// hook that never runs, as it would in the game.
#include <cstdint>
#include <functional>

#include "sdk/GameObjects.h"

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

// The car's input, as the game calls it 120 times a second. Ticks are spaced on a start time,
// so 120 of them take exactly one second whatever the rounding.
inline constexpr double kInputTicksPerSecond = 120.0;
std::int64_t InputTickTime(std::int64_t start, long long tick);  // microseconds on the clock
ControllerInput DrivingControls(bool boost);                     // full throttle; boost held or not
// One tick: the car takes `controls` and the game calls its input function. The function is the
// game's for every car, so the hooks run also without a local car.
void RunInputTick(Host& host, ControllerInput controls);

}  // namespace sandbox
