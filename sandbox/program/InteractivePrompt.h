#pragma once
// The sandbox on a terminal: a prompt that runs one line at a time, as a script would, until
// "quit" or the end of input. "help" lists every command; TAB completes command and variable
// names; the history is kept in the home folder, in sandbox_history.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/view/WindowLines.h"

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

// The window's lines as the prompt takes them: typed lines through `runner`, so that their
// refusals count as a script's, though without a script's line number.
class PromptLines final : public WindowLines {
public:
    PromptLines(Host& host, ScriptRunner& runner) : host_(host), runner_(runner) {}
    bool RunTyped(const std::string& line, std::ostream& help, std::string& error) override;
    std::vector<std::string> Completions(std::string_view line_before,
                                         std::string_view partial) override;
    bool RunKeyLine(const std::string& line, std::string& error) override;

private:
    Host& host_;
    ScriptRunner& runner_;
};

}  // namespace sandbox
