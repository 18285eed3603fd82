#pragma once
// The sandbox on a terminal: a prompt that runs one line at a time, as a script would, until
// "quit" or the end of input. "help" lists every command; TAB completes command and variable
// names; the history is kept in the home folder, in sandbox_history.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

class Host;
class ScriptRunner;

void RunInteractivePrompt(Host& host, ScriptRunner& runner, std::istream& in, std::ostream& out);

// One line as the prompt takes it: "help" writes the list of commands to `out`, any other line
// of the prompt's own ends the session (false), and the rest runs on the host through `runner`.
bool RunPromptLine(Host& host, ScriptRunner& runner, const std::string& line, std::ostream& out);

// The words TAB offers for `partial`, typed after `line_before`: names of commands and variables.
std::vector<std::string> PromptCompletions(Host& host, std::string_view line_before,
                                           std::string_view partial);

}  // namespace sandbox
