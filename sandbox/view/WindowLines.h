#pragma once
// The lines the window runs, typed in its console or bound to its keys. They are the program's,
// which knows the script commands and the prompt (program/InteractivePrompt.h, PromptLines); the
// window reaches them only through this.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

class WindowLines {
public:
    virtual ~WindowLines() = default;

    // A line typed in the console, run as the prompt runs it: "help" and the like write to
    // `help`; a refusal's reason is left in `error` (empty: not refused). False when the line
    // asks to leave ("quit", "exit").
    virtual bool RunTyped(const std::string& line, std::ostream& help, std::string& error) = 0;
    // The words TAB offers for `partial`, typed after `line_before`.
    virtual std::vector<std::string> Completions(std::string_view line_before,
                                                 std::string_view partial) = 0;
    // A key's line (a goal, a reset): the player's doing, not a script's, so a refusal counts
    // for nothing. False, with the reason in `error`, when refused.
    virtual bool RunKeyLine(const std::string& line, std::string& error) = 0;
};

}  // namespace sandbox
