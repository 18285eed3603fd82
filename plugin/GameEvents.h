/*
 * HookGameEvents passes these strings to the host as the names to hook, so each must match its
 * game function's full name exactly for the handler to run.
 */
#pragma once
// Names of the game functions the plugin hooks, in the order of registration.

inline constexpr const char* kGoalScoredEvent = "Function TAGame.GameMetrics_TA.GoalScored";
// The plugin's own shot_reset raises this too; OnShotReset tells the two apart by
// self_reset_pending.
inline constexpr const char* kShotResetEvent =
    "Function TAGame.GameEvent_TrainingEditor_TA.OnResetShot";
inline constexpr const char* kBallExplodedEvent =
    "Function TAGame.GameEvent_TrainingEditor_TA.OnBallExploded";
inline constexpr const char* kPlaylistIndexEvent =
    "Function TAGame.TrainingEditorNavigation_TA.SetCurrentActivePlaylistIndex";
inline constexpr const char* kStartPlayTestEvent =
    "Function TAGame.GameEvent_TrainingEditor_TA.StartPlayTest";
inline constexpr const char* kShotAttemptEvent =
    "Function TAGame.TrainingEditorMetrics_TA.TrainingShotAttempt";
inline constexpr const char* kVehicleInputEvent = "Function TAGame.Car_TA.SetVehicleInput";
