// What the plugin hooks in the game, the deferred outcome of an attempt, and the plugin's own
// shot reset, told apart from a reset by the player.
#include "Halvaren.h"
#include "plugin/GameEvents.h"

namespace {

constexpr float kOutcomeDelay = 0.05f;  // seconds from the event to the recorded outcome
constexpr float kResetDelay = 0.1f;     // seconds from a recorded outcome to the automatic reset

using CallerHandler = void (Halvaren::*)(ActorWrapper, void*, std::string);

}  // namespace

void Halvaren::HookGameEvents() {
    // Events 2 and 4 share one binding shape: a member handler given the caller, the parameter
    // block and the event name.
    auto bind_with_caller = [this](CallerHandler handler) {
        return std::function<void(ActorWrapper, void*, std::string)>(callback_guard.Guard(
            [this, handler](ActorWrapper caller, void* params, std::string event_name) {
                (this->*handler)(caller, params, std::move(event_name));
            }));
    };

    game_wrapper->HookEvent(kGoalScoredEvent,
                            callback_guard.Guard([this](std::string) { OnGoalScored(nullptr); }));
    game_wrapper->HookEventWithCallerPost<ActorWrapper>(kShotResetEvent,
                                                        bind_with_caller(&Halvaren::OnShotReset));
    game_wrapper->HookEvent(kBallExplodedEvent,
                            callback_guard.Guard([this](std::string) { OnBallExploded(nullptr); }));
    game_wrapper->HookEventWithCallerPost<ActorWrapper>(
        kPlaylistIndexEvent, bind_with_caller(&Halvaren::OnPlaylistIndexChanged));
    game_wrapper->HookEvent(kStartPlayTestEvent, callback_guard.Guard([this](std::string) {
        InitializeSessionStats();
        LoadProgressTrends();
        FiguresChanged();
    }));
    game_wrapper->HookEvent(kShotAttemptEvent,
                            callback_guard.Guard([this](std::string) { OnTrainingShotAttempt(); }));
    game_wrapper->HookEvent(kVehicleInputEvent,
                            callback_guard.Guard([this](std::string event_name) {
                                OnVehicleInput(std::move(event_name));
                            }));
}

void Halvaren::RegisterOverlay() {
    game_wrapper->RegisterDrawable(
        callback_guard.Guard([this](CanvasWrapper canvas) { RenderOverlay(canvas); }));
}

void Halvaren::OnGoalScored(void*) {
    if (plugin_enabled && game_wrapper->IsInCustomTraining()) ScheduleOutcome(true);
}

void Halvaren::OnBallExploded(void*) {
    if (plugin_enabled && game_wrapper->IsInCustomTraining()) ScheduleOutcome(false);
}

void Halvaren::OnShotReset(ActorWrapper, void*, std::string) {
    if (!plugin_enabled || !game_wrapper->IsInCustomTraining()) return;
    if (self_reset_pending) {
        self_reset_pending = false;  // the reset was the plugin's own
        return;
    }
    ScheduleOutcome(false);  // the player gave the shot up
}

// The guard was applied when the event arrived; the outcome is recorded whatever has changed since.
void Halvaren::ScheduleOutcome(bool success) {
    game_wrapper->SetTimeout(
        callback_guard.Guard([this, success](GameWrapper*) { HandleAttempt(success); }),
        kOutcomeDelay);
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
