#include <exception>
#include <optional>
#include <string>

#include "sandbox/host/Host.h"
#include "sandbox/program/HostCommands.h"
#include "sandbox/program/ScriptCommands.h"
#include "sandbox/program/ScriptWords.h"

// The host's two ways into a line, defined here on the program's side because only the program
// knows the script commands: one the player or a script runs, and one the plugin hands to the
// console.
namespace sandbox {

bool Host::Run(const std::string& line, std::string& error) {
    if (IsBlankOrComment(line)) return true;
    std::optional<Words> words = SplitScriptWords(line, error);
    if (!words) return false;
    try {
        const ScriptCommand* command = FindScriptCommand(words->front());
        if (command == nullptr) return RunConsoleCommand(*this, *words, false, error);
        std::size_t arguments = words->size() - 1;
        if (arguments < command->min_arguments || arguments > command->max_arguments) {
            error = std::string("usage: ") + command->name;
            if (*command->arguments != '\0') error += std::string(" ") + command->arguments;
            return false;
        }
        return command->run(*this, *words, error);
    } catch (const std::exception& e) {
        error = std::string("the plugin raised an exception: ") + e.what();
        return false;
    }
}

// The sim_ commands are the player's and the game's doing, not the console's: a plugin cannot
// run them.
void Host::RunPluginCommand(const std::string& command) {
    std::string error;
    std::optional<Words> words = SplitScriptWords(command, error);
    if (words && words->empty()) return;
    bool ran = words && !FindScriptCommand(words->front()) &&
               RunConsoleCommand(*this, *words, true, error);
    if (ran) return;
    if (error.empty()) error = "not a console command";
    notes_("warning the plugin ran \"" + command + "\": " + error);
}

}  // namespace sandbox
