#include "sandbox/host/Host.h"

#include <cstdlib>
#include <exception>
#include <system_error>

#include "sandbox/host/ConfigFile.h"
#include "sandbox/host/PluginFacades.h"
#include "sandbox/host/SettingsWindow.h"
#include "sdk/BakkesModPlugin.h"

namespace sandbox {

namespace {

constexpr const char* kNoBrowser = "HALVAREN_NO_BROWSER";

// True while HALVAREN_NO_BROWSER is the sandbox's, not the user's own.
bool browsers_closed_by_the_sandbox = false;

// A script or a test plays the game with no person in front of it: a plugin's "open in the
// browser" must never start one. The plugin's opener honours this variable.
void KeepBrowsersClosed() {
    const char* set = std::getenv(kNoBrowser);
    if (set != nullptr && *set != '\0') return;  // the user's, or ours already
#if defined(_WIN32)
    _putenv_s(kNoBrowser, "1");
#else
    setenv(kNoBrowser, "1", 1);
#endif
    browsers_closed_by_the_sandbox = true;
}

}  // namespace

void Host::LetBrowsersOpen() {
    if (!browsers_closed_by_the_sandbox) return;
#if defined(_WIN32)
    _putenv_s(kNoBrowser, "");  // removes it
#else
    unsetenv(kNoBrowser);
#endif
    browsers_closed_by_the_sandbox = false;
}

Host::Host(std::filesystem::path home, PluginModule module, LineSink out, LineSink notes)
    : module_(std::make_unique<PluginModule>(std::move(module))),
      home_(std::move(home)),
      out_(std::move(out)),
      notes_(std::move(notes)),
      console_(out_) {
    KeepBrowsersClosed();
}

// Every callable the plugin handed over is code of its module: all of them are dropped here,
// before module_ (the last member to go) unloads the module. Until then the module stays mapped
// even while the plugin is unloaded, because the host still holds the hooks, the command, the
// variable callbacks and the pending timers of an unloaded plugin.
Host::~Host() {
    std::string error;
    if (!shut_down_ && !ShutDown(error)) notes_("error " + error);
    DropPluginCallables();
    plugin_.reset();
    settings_window_.reset();
}

void Host::DropPluginCallables() {
    hooks_.Clear();
    timers_.Clear();
    executes_->Close();
    console_.ClearCallbacks();
    for (auto& console : consoles_) console->Detach();
    for (auto& game : games_) game->Detach();
    consoles_.clear();
    games_.clear();
}

bool Host::StartUp(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(home_ / "data", ec);
    if (ec) {
        error = "cannot create " + (home_ / "data").string() + ": " + ec.message();
        return false;
    }
    std::optional<ConfigValues> values = ReadConfigFile(config_file());
    if (values)
        console_.KeepValues(std::move(*values));
    else
        notes_("warning cannot read " + config_file().string() + "; starting without it");
    if (!LoadPlugin(error)) return false;
    RunQueuedCallbacks();
    return true;
}

bool Host::ShutDown(std::string& error) {
    if (shut_down_) return true;
    shut_down_ = true;
    std::string unused;
    try {
        if (plugin_) UnloadPlugin(unused);
        RunQueuedCallbacks();
    } catch (const std::exception& e) {  // the variables are still worth keeping
        notes_(std::string("error the plugin raised an exception at unload: ") + e.what());
    }
    return WriteConfigFile(config_file(), console_.ValuesToSave(), error);
}

bool Host::LoadPlugin(std::string& error) {
    if (plugin_) {
        error = "plugin " + plugin_name() + " is already loaded";
        return false;
    }
    std::uintptr_t address = module_->entry_points().get_plugin();
    auto* instance = reinterpret_cast<std::shared_ptr<BakkesModPlugin>*>(address);
    if (instance == nullptr || !*instance) {
        error = "getPlugin gave no plugin object";
        return false;
    }
    plugin_ = *instance;
    auto console = std::make_shared<PluginConsole>(this);
    auto game = std::make_shared<PluginGame>(this, next_owner_++, executes_);
    consoles_.push_back(console);
    games_.push_back(game);
    plugin_->cvar_manager = console;
    plugin_->game_wrapper = game;
    plugin_->onLoad();
    return true;
}

bool Host::UnloadPlugin(std::string& error) {
    if (!plugin_) {
        error = "plugin " + plugin_name() + " is not loaded";
        return false;
    }
    plugin_->onUnload();
    module_->entry_points().delete_me();
    plugin_.reset();
    return true;
}

void Host::RunQueuedCallbacks() {
    for (;;) {
        try {
            executes_->RunUntilEmpty();
            return;
        } catch (const std::exception& e) {
            notes_(std::string("error the plugin raised an exception in a queued callback: ") +
                   e.what());
        }
    }
}

SettingsWindow& Host::settings_window() {
    if (!settings_window_) settings_window_ = std::make_unique<SettingsWindow>();
    return *settings_window_;
}

void Host::RunPluginCommand(const std::string& command) {
    if (plugin_lines_)
        plugin_lines_(command);
    else
        notes_("warning the plugin ran \"" + command + "\": this host runs no console lines");
}

void Host::SetPluginTimeout(std::shared_ptr<PluginGame> game, GameWrapper::TimeoutCallback callback,
                            float seconds) {
    timers_.Schedule(seconds, [game = std::move(game), callback = std::move(callback)] {
        callback(game.get());
    });
}

}  // namespace sandbox
