// What the plugin hooks in the game, and the shot reset, the plugin's own told apart from the
// player's (the outcome an event brings: plugin/Outcome.cpp).
#include "Halvaren.h"
#include "plugin/GameEvents.h"

namespace {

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
                            callback_guard.Guard([this](std::string) { OnGoalScored(); }));
    game_wrapper->HookEventWithCallerPost<ActorWrapper>(kShotResetEvent,
                                                        bind_with_caller(&Halvaren::OnShotReset));
    game_wrapper->HookEvent(kBallExplodedEvent,
                            callback_guard.Guard([this](std::string) { OnBallExploded(); }));
    game_wrapper->HookEventWithCallerPost<ActorWrapper>(
        kPlaylistIndexEvent, bind_with_caller(&Halvaren::OnPlaylistIndexChanged));
    game_wrapper->HookEvent(kStartPlayTestEvent, callback_guard.Guard([this](std::string) {
        InitializeSessionStats();
        journal_side.LoadTrends();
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

void Halvaren::OnShotReset(ActorWrapper, void*, std::string) {
    if (!plugin_enabled || !game_wrapper->IsInCustomTraining()) return;
    if (self_reset_pending) {
        self_reset_pending = false;  // the reset was the plugin's own
        return;
    }
    ScheduleOutcome(false);  // the player gave the shot up
}
