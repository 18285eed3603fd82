#pragma once
// A game for code run without the sandbox: hooks, timeouts, Execute callbacks and drawables are
// taken and never run, there is no game state and no car, and the training-mode query answers
// `in_training`.
#include <filesystem>
#include <string>

#include "sdk/GameWrapper.h"

class FakeGame : public GameWrapper {
public:
    void HookEvent(std::string, EventCallback) override {}
    void UnhookEvent(std::string) override {}
    void SetTimeout(TimeoutCallback, float) override {}
    void Execute(ExecuteCallback) override {}
    void RegisterDrawable(DrawableCallback) override {}
    void UnregisterDrawables() override {}
    bool IsInCustomTraining() override { return in_training; }
    ServerWrapper GetCurrentGameState() override { return ServerWrapper(); }
    CarWrapper GetLocalCar() override { return CarWrapper(); }
    std::filesystem::path GetBakkesModPath() override { return {}; }

    bool in_training = true;

protected:
    void HookEventWithCallerPostRaw(std::string, CallerEventCallback) override {}
};
