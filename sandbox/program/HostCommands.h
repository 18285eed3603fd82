#pragma once
// The host console as a player types into it: variables, the commands plugins registered,
// shot_reset and plugin load / unload.
#include <span>
#include <string>

#include "sandbox/program/ScriptCommands.h"

namespace sandbox {

// The console's own commands, besides the variables and the commands plugins register.
struct BuiltinCommand {
    const char* name;
    const char* arguments;  // as the usage shows them: "load|unload NAME"
    // `from_plugin`: the plugin ran the line through executeCommand. False: refused.
    bool (*run)(Host& host, const Words& words, bool from_plugin, std::string& error);
    const char* summary;  // one line of help
};

std::span<const BuiltinCommand> BuiltinCommands();

// `from_plugin`: the plugin ran the line through executeCommand; it may not unload itself.
bool RunConsoleCommand(Host& host, const Words& words, bool from_plugin, std::string& error);

// The host's shot_reset: in custom training the game resets the shot and raises the
// shot-reset event at once; elsewhere nothing happens.
void ResetShot(Host& host);

}  // namespace sandbox
