#pragma once
// The script commands of the game's side (sim_...), as tables the host looks a line's first
// word up in. The host console's own commands are in HostCommands.h.
#include <cstddef>
#include <span>
#include <string>

#include "sandbox/program/ScriptWords.h"

namespace sandbox {

class Host;

struct ScriptCommand {
    const char* name;
    const char* arguments;  // as the usage shows them: "PACK SHOTS [ROUND]"
    std::size_t min_arguments;
    std::size_t max_arguments;
    bool (*run)(Host& host, const Words& words, std::string& error);  // false: refused
    const char* summary;                                              // one line of help
};

std::span<const ScriptCommand> GameCommands();  // GameCommands.cpp: the training game
std::span<const ScriptCommand> ViewCommands();  // ViewCommands.cpp: frame, page, stats file

// The command called `name` in either table; null when there is none.
const ScriptCommand* FindScriptCommand(const std::string& name);

}  // namespace sandbox
