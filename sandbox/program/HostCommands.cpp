/*
 * Runs one line, already split into words, on the host's console. RunConsoleCommand looks the
 * first word up among the built-in commands, then the commands plugins registered, then the
 * variables, so a built-in name wins over a registered one. A false return means the line was
 * refused, with the reason in `error`. Lines from the player and from the plugin take the same
 * path; `from_plugin` tells them apart, and only plugin management acts on it.
 */
#include "sandbox/program/HostCommands.h"

#include "sandbox/host/GameFunctions.h"
#include "sandbox/host/Host.h"

namespace sandbox {

namespace {

// plugin load NAME / plugin unload NAME
bool RunPluginManagement(Host& host, const Words& words, bool from_plugin, std::string& error) {
    // The size is tested first, so words[1] is read only when it exists.
    if (words.size() != 3 || (words[1] != "load" && words[1] != "unload")) {
        error = "usage: plugin load NAME | plugin unload NAME";
        return false;
    }
    if (from_plugin) {  // the plugin's object would be destroyed under its own running code
        error = "a plugin cannot load or unload plugins";
        return false;
    }
    if (words[2] != host.plugin_name()) {
        error = "no plugin called " + words[2] + " (this sandbox has " + host.plugin_name() + ")";
        return false;
    }
    return words[1] == "load" ? host.LoadPlugin(error) : host.UnloadPlugin(error);
}

// Like the host's console, shot_reset takes no arguments and ignores any given.
bool RunShotReset(Host& host, const Words&, bool, std::string&) {
    ResetShot(host);
    return true;
}

constexpr BuiltinCommand kBuiltinCommands[] = {
    {"plugin", "load|unload NAME", RunPluginManagement,
     "unload the plugin as the game does when it closes, or load it again"},
    {"shot_reset", "", RunShotReset,
     "the host's shot reset: in custom training the game restarts the shot"},
};

// NAME prints the variable; NAME VALUE sets it.
bool RunVariable(Host& host, ConsoleVariable& variable, const Words& words, std::string& error) {
    if (words.size() > 2) {
        error = "usage: " + words[0] + " [VALUE] (quote a value with spaces)";
        return false;
    }
    if (words.size() == 1)
        host.out()("cvar " + words[0] + " = " + variable.GetStringValue());
    else
        variable.SetValue(words[1]);
    return true;
}

}  // namespace

bool RunConsoleCommand(Host& host, const Words& words, bool from_plugin, std::string& error) {
    // There must be at least one word; both callers in Host drop empty lines beforehand.
    const std::string& name = words.front();
    for (const BuiltinCommand& builtin : kBuiltinCommands)
        if (name == builtin.name) return builtin.run(host, words, from_plugin, error);
    if (const NotifierCallback* command = host.console().FindCommand(name)) {
        // The copy keeps the callable alive even if its registration is replaced during the call.
        NotifierCallback run = *command;  // the command may register itself again
        run(words);
        return true;
    }
    if (ConsoleVariable* variable = host.console().FindVariable(name))
        return RunVariable(host, *variable, words, error);
    error = "unknown command: " + name;
    return false;
}

std::span<const BuiltinCommand> BuiltinCommands() {
    return kBuiltinCommands;
}

void ResetShot(Host& host) {
    // Training is checked here, whereas sim_reset raises the same game function without asking.
    if (host.game().in_training()) CallGameFunction(host, game_function::kResetShot);
}

}  // namespace sandbox
