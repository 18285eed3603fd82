/*
 * Reads the argument words in one pass from left to right and stops at the first one it cannot
 * accept.
 */
#include "sandbox/program/CommandLine.h"

namespace sandbox {

const char* const kUsage =
    "usage: halvaren-sandbox [--home DIR] [--plugin PATH] [--echo] [--window] [SCRIPT | -]\n"
    "  --home DIR     the host folder (stats in DIR/data, variables in DIR/cfg/config.cfg)\n"
    "  --plugin PATH  the plugin module (default: the one built beside this program)\n"
    "  --echo         print each script line as \"> LINE\" before running it\n"
    "  --window       after the script, play in a window in real time (Linux; keys shown in it)\n"
    "  SCRIPT         a script file; - reads the script from standard input\n"
    "With no SCRIPT: the window with --window, else a prompt on a terminal, else the bundled\n"
    "demo session.\n";

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
    // A repeated --home or --plugin replaces the earlier value, while a second script is an error.
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        bool takes_value = word == "--home" || word == "--plugin";
        // Checked ahead of the branches so that their ++i stays inside the list. The next word is
        // taken whatever it looks like: "--home --echo" names a folder "--echo".
        if (takes_value && (i + 1 == arguments.size() || arguments[i + 1].empty())) {
            error = word + " needs a value";
            return std::nullopt;
        }
        if (word == "--home") {
            line.home = arguments[++i];
        } else if (word == "--plugin") {
            line.plugin = arguments[++i];
        } else if (word == "--echo") {
            line.echo = true;
        } else if (word == "--window") {
            line.window = true;
        } else if (word == "--help" || word == "-h") {
            // Parsing goes on, so a bad word after --help still gives an error.
            line.help = true;
        } else if (word.size() > 1 && word[0] == '-') {
            error = "unknown option " + word;
            return std::nullopt;
        } else if (line.script) {
            error = "more than one script: " + *line.script + " and " + word;
            return std::nullopt;
        } else if (word.empty()) {
            error = "an empty script name";
            return std::nullopt;
        } else {
            // A lone "-" arrives here too, because the option test above asks for more than one
            // character.
            line.script = word;
        }
    }
    return line;
}

}  // namespace sandbox
