/*
 * Forwards a plugin's calls to the host's console, hook table, timers and game, tagging hooks and
 * drawables with the handle's owner id. After Detach has nulled host_, calls that need the host do
 * nothing or return an empty result. Execute alone bypasses host_ and goes to the shared queue.
 */
#include "sandbox/host/PluginFacades.h"

#include "sandbox/host/Host.h"

namespace sandbox {

void PluginConsole::log(std::string text) {
    if (host_) host_->console().Log(text);
}

// The search flag means nothing to the sandbox's console.
CVarWrapper PluginConsole::registerCvar(std::string name, std::string default_value,
                                        std::string description, bool, bool has_min, float min,
                                        bool has_max, float max, bool save_to_cfg) {
    if (!host_) return CVarWrapper();
    // A limit is copied only when its flag is set: has_min with 0 and no has_max sets bounds.min
    // to 0 and leaves bounds.max at its default.
    CVarBounds bounds;
    if (has_min) bounds.min = min;
    if (has_max) bounds.max = max;
    return CVarWrapper(
        &host_->console().Register(name, default_value, save_to_cfg, description, bounds));
}

CVarWrapper PluginConsole::getCvar(std::string name) {
    if (!host_) return CVarWrapper();
    return CVarWrapper(host_->console().FindVariable(name));
}

bool PluginConsole::registerNotifier(std::string name, NotifierCallback callback,
                                     std::string description, unsigned char) {
    if (!host_ || name.empty()) return false;
    host_->console().AddCommand(name, std::move(callback), description);
    return true;
}

void PluginConsole::executeCommand(std::string command, bool) {
    if (host_) host_->RunPluginCommand(command);
}

void PluginGame::HookEvent(std::string event_name, EventCallback callback) {
    if (host_) host_->hooks().Hook(owner_, event_name, std::move(callback));
}

void PluginGame::HookEventWithCallerPostRaw(std::string event_name, CallerEventCallback callback) {
    if (host_) host_->hooks().HookPost(owner_, event_name, std::move(callback));
}

void PluginGame::UnhookEvent(std::string event_name) {
    if (host_) host_->hooks().Unhook(owner_, event_name);
}

void PluginGame::SetTimeout(TimeoutCallback callback, float seconds) {
    // The timer shares ownership of this handle, so the raw pointer its callback receives is valid
    // even if the plugin has let go. This relies on the handle being held by a shared_ptr, as
    // LoadPlugin creates it.
    if (host_) host_->SetPluginTimeout(shared_from_this(), std::move(callback), seconds);
}

// host_ belongs to the game thread; the queue is what another thread may touch.
void PluginGame::Execute(ExecuteCallback callback) {
    // The queued closure owns the handle and the handle owns the queue; that cycle ends when the
    // callback has run or the queue is closed. Once it is closed, Add discards the closure.
    executes_->Add(
        [game = shared_from_this(), callback = std::move(callback)] { callback(game.get()); });
}

void PluginGame::RegisterDrawable(DrawableCallback callback) {
    if (host_) host_->hooks().AddDrawable(owner_, std::move(callback));
}

void PluginGame::UnregisterDrawables() {
    // The id is new for each load, so drawables registered through an earlier load's handle stay.
    if (host_) host_->hooks().RemoveDrawables(owner_);
}

bool PluginGame::IsInCustomTraining() {
    return host_ && host_->game().in_training();
}

ServerWrapper PluginGame::GetCurrentGameState() {
    return ServerWrapper(host_ ? host_->game().game_state_address() : 0);
}

CarWrapper PluginGame::GetLocalCar() {
    return CarWrapper(host_ ? host_->game().car_address() : 0);
}

std::filesystem::path PluginGame::GetBakkesModPath() {
    return host_ ? host_->home() : std::filesystem::path();
}

}  // namespace sandbox
