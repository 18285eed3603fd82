/*
 * Reads commands from a stream line by line and hands them to the script runner, answering quit,
 * exit and help itself. The help text joins fixed lines about the host with the rows of two
 * command tables, so a row added to either table shows up without a change here.
 */
#include "sandbox/InteractivePrompt.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <string>

#include "sandbox/ScriptCommands.h"
#include "sandbox/ScriptRunner.h"
#include "sandbox/ScriptWords.h"

namespace sandbox {

namespace {

void PrintHelp(std::ostream& out) {
    out << "The host console:\n"
        << "  NAME                        print a console variable\n"
        << "  NAME VALUE                  set a console variable (its callbacks run)\n"
        << "  COMMAND [ARGS...]           run a command a plugin registered: toggle_halvaren\n"
        << "  shot_reset                  reset the shot (in custom training)\n"
        << "  plugin unload|load NAME     unload the plugin, or load it again\n"
        << "The game:\n";
    for (auto table : {GameCommands(), ViewCommands()})
        for (const ScriptCommand& command : table) {
            std::string usage = std::string(command.name) + " " + command.arguments;
            // Pads to 28 columns, or to one space past a longer usage, so the summary stays apart:
            // "sim_click LABEL" is 15 characters and gains 13 spaces.
            usage.resize(std::max<size_t>(usage.size() + 1, 28), ' ');
            out << "  " << usage << command.summary << '\n';
        }
    out << "help prints this; quit (or the end of input) leaves.\n";
}

}  // namespace

void RunInteractivePrompt(ScriptRunner& runner, std::istream& in, std::ostream& out) {
    out << "Halvaren sandbox. Type help for the commands, quit to leave.\n";
    std::string line;
    while (true) {
        out << "> " << std::flush;
        if (!std::getline(in, line)) break;
        std::string error;
        // A line that fails to split still goes to RunLine, and so does "quit now", since these
        // words count only when they stand alone.
        auto words = SplitScriptWords(line, error);
        if (words && words->size() == 1 && (words->front() == "quit" || words->front() == "exit"))
            break;
        if (words && words->size() == 1 && words->front() == "help") {
            runner.SkipLine();
            PrintHelp(out);
            continue;
        }
        runner.RunLine(line);
    }
    out << '\n';
}

}  // namespace sandbox
