#pragma once
// The sandbox host: the host's console, variables, hooks, timers and drawables, the training
// game, and one plugin loaded through its entry points. Script lines drive it; what the plugin
// does comes out as output lines.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/host/Console.h"
#include "sandbox/host/ExecuteQueue.h"
#include "sandbox/host/HookTable.h"
#include "sandbox/host/PluginModule.h"
#include "sandbox/host/TimerQueue.h"
#include "sandbox/host/TrainingGame.h"

class BakkesModPlugin;

namespace sandbox {

class PluginConsole;
class PluginGame;
class SettingsWindow;

class Host {
public:
    // `out` receives the output lines; `notes` what goes beside them (standard error): problems
    // that are no script line's fault, such as a command the plugin runs that does not exist.
    Host(std::filesystem::path home, PluginModule module, LineSink out, LineSink notes);
    ~Host();  // shuts down if not done yet
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Creates DIR/data, reads DIR/cfg/config.cfg, then loads the plugin. False, with the
    // reason in `error`, when the plugin cannot be created.
    bool StartUp(std::string& error);
    // Unloads the plugin if loaded, then writes DIR/cfg/config.cfg. False, with the reason in
    // `error`, when the configuration cannot be written. Runs once; later calls return true.
    bool ShutDown(std::string& error);

    // The plugin's Execute callbacks, until none is left: what a line started is then done. An
    // exception the plugin raises in one is noted, and the others still run.
    void RunQueuedCallbacks();

    // The host's load and unload of the plugin (the console's "plugin" command). False, with
    // the reason in `error`, when the plugin is already loaded / not loaded.
    bool LoadPlugin(std::string& error);    // getPlugin, the two handles, onLoad
    bool UnloadPlugin(std::string& error);  // onUnload, deleteMe

    BakkesModPlugin* plugin() const { return plugin_.get(); }  // null while unloaded
    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path stats_file() const { return home_ / "data" / "Halvaren.data"; }
    std::filesystem::path history_file() const {  // the plugin's practice journal
        return home_ / "data" / "Halvaren.history.csv";
    }
    std::filesystem::path stream_folder() const {  // the plugin's files for streaming software
        return home_ / "data" / "HalvarenStream";
    }
    std::filesystem::path config_file() const { return home_ / "cfg" / "config.cfg"; }
    std::string plugin_name() const { return module_->name(); }
    const LineSink& out() const { return out_; }
    const LineSink& notes() const { return notes_; }
    Console& console() { return console_; }
    HookTable& hooks() { return hooks_; }
    TimerQueue& timers() { return timers_; }
    ExecuteQueue& executes() { return *executes_; }
    TrainingGame& game() { return game_; }
    SettingsWindow& settings_window();  // created on first use

    // A person plays now, in the window: the plugin's "open in the browser" opens one from here
    // on. Until then (a script, a test) it opens none; a HALVAREN_NO_BROWSER the user set stays.
    // Call it with no plugin work running on another thread: it changes the environment.
    static void LetBrowsersOpen();

    // What a plugin's facades ask of the host.
    void RunPluginCommand(const std::string& command);  // executeCommand, through the runner below
    // What runs the lines a plugin hands the console: the program's, which knows which commands
    // a plugin may run (program/ScriptLine.h, ConnectPluginLines). Without one, every such line
    // is noted as not run.
    using PluginLineRunner = std::function<void(const std::string& line)>;
    void SetPluginLineRunner(PluginLineRunner run) { plugin_lines_ = std::move(run); }
    void SetPluginTimeout(std::shared_ptr<PluginGame> game, GameWrapper::TimeoutCallback callback,
                          float seconds);

private:
    void DropPluginCallables();

    // The module stays loaded for the host's whole life, also while its plugin is unloaded:
    // the host still holds what the plugin handed over (its hooks, the command, the variable
    // callbacks, pending timers), and each of those is the module's code. ~Host drops them all
    // before this member, the last to go, unloads the module.
    std::unique_ptr<PluginModule> module_;
    std::filesystem::path home_;
    LineSink out_;
    LineSink notes_;
    PluginLineRunner plugin_lines_;
    Console console_;
    HookTable hooks_;
    TimerQueue timers_;
    // Shared with the plugin's game handles, which take callbacks from any thread.
    std::shared_ptr<ExecuteQueue> executes_ = std::make_shared<ExecuteQueue>();
    TrainingGame game_;
    std::unique_ptr<SettingsWindow> settings_window_;  // created on first use
    std::shared_ptr<BakkesModPlugin> plugin_;
    std::vector<std::shared_ptr<PluginConsole>> consoles_;  // one per load, kept for detaching
    std::vector<std::shared_ptr<PluginGame>> games_;
    int next_owner_ = 1;
    bool shut_down_ = false;
};

}  // namespace sandbox
