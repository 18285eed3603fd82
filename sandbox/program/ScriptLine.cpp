/*
 * Decides which table a line's first word is looked up in, and so who may run it. Script lines try
 * the sim_ commands first and fall back to the console; the plugin's lines reach the console only,
 * and their refusals become notes, as no caller waits for an error.
 */
#include "sandbox/program/ScriptLine.h"

#include <exception>
#include <optional>

#include "sandbox/host/Host.h"
#include "sandbox/program/HostCommands.h"
#include "sandbox/program/ScriptCommands.h"
#include "sandbox/program/ScriptWords.h"

namespace sandbox {

namespace {

// The sim_ commands are the player's and the game's doing, not the console's: a plugin cannot
// run them.
void RunPluginLine(Host& host, const std::string& command) {
    std::string error;
    std::optional<Words> words = SplitScriptWords(command, error);
    if (words && words->empty()) return;
    // For a sim_ command the chain stops before anything has set `error`, hence the default text
    // below; a failed split has left its own reason.
    bool ran =
        words && !FindScriptCommand(words->front()) && RunConsoleCommand(host, *words, true, error);
    if (ran) return;
    if (error.empty()) error = "not a console command";
    host.notes()("warning the plugin ran \"" + command + "\": " + error);
}

}  // namespace

bool RunScriptLine(Host& host, const std::string& line, std::string& error) {
    // Lines without words must leave here, since front() below needs at least one.
    if (IsBlankOrComment(line)) return true;
    std::optional<Words> words = SplitScriptWords(line, error);
    if (!words) return false;
    try {
        const ScriptCommand* command = FindScriptCommand(words->front());
        if (command == nullptr) return RunConsoleCommand(host, *words, false, error);
        // The command's own name is not counted: with limits 2 and 3, a line of four words has 3
        // arguments and runs, one of two words has 1 and gets the usage.
        std::size_t arguments = words->size() - 1;
        if (arguments < command->min_arguments || arguments > command->max_arguments) {
            error = std::string("usage: ") + command->name;
            if (*command->arguments != '\0') error += std::string(" ") + command->arguments;
            return false;
        }
        return command->run(host, *words, error);
    } catch (const std::exception& e) {
        error = std::string("the plugin raised an exception: ") + e.what();
        return false;
    }
}

void ConnectPluginLines(Host& host) {
    host.SetPluginLineRunner([&host](const std::string& line) { RunPluginLine(host, line); });
}

}  // namespace sandbox
