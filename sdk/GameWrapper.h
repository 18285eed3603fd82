#pragma once
// The game as the host shows it to one plugin: event hooks, timeouts, drawables and queries.
// Each plugin gets its own GameWrapper, so "this plugin's" hooks and drawables are its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "sdk/CanvasWrapper.h"
#include "sdk/GameObjects.h"
#include "sdk/SdkExport.h"

class HOSTSDK_CLASS GameWrapper {
public:
    using EventCallback = std::function<void(std::string event_name)>;
    using CallerEventCallback =
        std::function<void(std::uintptr_t caller, void* params, std::string event_name)>;
    using TimeoutCallback = std::function<void(GameWrapper* game)>;
    using DrawableCallback = std::function<void(CanvasWrapper canvas)>;
    using ExecuteCallback = std::function<void(GameWrapper* game)>;

    virtual ~GameWrapper() = default;

    virtual void HookEvent(std::string event_name, EventCallback callback) = 0;  // runs on the call
    template <typename Caller>  // runs after the game function, with its caller
    void HookEventWithCallerPost(std::string event_name,
                                 std::function<void(Caller, void*, std::string)> callback) {
        HookEventWithCallerPostRaw(std::move(event_name),
                                   [callback = std::move(callback)](
                                       std::uintptr_t caller, void* params, std::string name) {
                                       callback(Caller(caller), params, std::move(name));
                                   });
    }
    virtual void UnhookEvent(std::string event_name) = 0;  // this plugin's hooks of that event
    virtual void SetTimeout(TimeoutCallback callback, float seconds) = 0;  // once, after the delay
    // Once, on the game thread, at the host's next opportunity; may be called from any thread.
    virtual void Execute(ExecuteCallback callback) = 0;
    virtual void RegisterDrawable(DrawableCallback callback) = 0;  // every frame until removed
    virtual void UnregisterDrawables() = 0;                        // this plugin's drawables
    virtual bool IsInCustomTraining() = 0;                 // true while a training pack is played
    virtual ServerWrapper GetCurrentGameState() = 0;       // null outside a game
    virtual CarWrapper GetLocalCar() = 0;                  // the player's car, possibly null
    virtual std::filesystem::path GetBakkesModPath() = 0;  // the host's own folder

protected:
    virtual void HookEventWithCallerPostRaw(std::string event_name,
                                            CallerEventCallback callback) = 0;
};
