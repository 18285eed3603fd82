#pragma once
// The host as one loaded plugin sees it: its own console and game handles, so that what it
// removes (its hooks, its drawables) is only its own. The plugin module may keep a handle past
// the host's life (in a module-level variable); a detached handle does nothing.
#include <memory>
#include <utility>

#include "sandbox/host/ExecuteQueue.h"
#include "sandbox/host/HookTable.h"
#include "sdk/CVarManagerWrapper.h"
#include "sdk/GameWrapper.h"

namespace sandbox {

class Host;

class PluginConsole final : public CVarManagerWrapper {
public:
    explicit PluginConsole(Host* host) : host_(host) {}
    void Detach() { host_ = nullptr; }

    void log(std::string text) override;
    CVarWrapper registerCvar(std::string name, std::string default_value, std::string description,
                             bool searchable, bool has_min, float min, bool has_max, float max,
                             bool save_to_cfg) override;
    CVarWrapper getCvar(std::string name) override;
    bool registerNotifier(std::string name, NotifierCallback callback, std::string description,
                          unsigned char permissions) override;
    void executeCommand(std::string command, bool log) override;

private:
    Host* host_;
};

class PluginGame final : public GameWrapper, public std::enable_shared_from_this<PluginGame> {
public:
    PluginGame(Host* host, OwnerId owner, std::shared_ptr<ExecuteQueue> executes)
        : host_(host), owner_(owner), executes_(std::move(executes)) {}
    void Detach() { host_ = nullptr; }

    void HookEvent(std::string event_name, EventCallback callback) override;
    void UnhookEvent(std::string event_name) override;
    void SetTimeout(TimeoutCallback callback, float seconds) override;
    void Execute(ExecuteCallback callback) override;  // from any thread
    void RegisterDrawable(DrawableCallback callback) override;
    void UnregisterDrawables() override;
    bool IsInCustomTraining() override;
    ServerWrapper GetCurrentGameState() override;
    CarWrapper GetLocalCar() override;
    std::filesystem::path GetBakkesModPath() override;

protected:
    void HookEventWithCallerPostRaw(std::string event_name, CallerEventCallback callback) override;

private:
    Host* host_;
    OwnerId owner_;
    std::shared_ptr<ExecuteQueue> executes_;  // not the host's: other threads reach it
};

}  // namespace sandbox
