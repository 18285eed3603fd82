/*
 * Looks a name up by exact comparison, the game's table before the view's, so the first match
 * wins.
 */
#include "sandbox/program/ScriptCommands.h"

namespace sandbox {

const ScriptCommand* FindScriptCommand(const std::string& name) {
    for (std::span<const ScriptCommand> table : {GameCommands(), ViewCommands()})
        for (const ScriptCommand& command : table)
            if (name == command.name) return &command;
    return nullptr;
}

}  // namespace sandbox
