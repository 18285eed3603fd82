#pragma once
// Runs script lines on the host, numbering them from 1, and writes the output lines and the
// "error line N: ..." lines of refused ones; lines a person types at the prompt or in the window's
// console have no number to name, and are refused as "error ...". After each line the plugin's
// Execute callbacks run until none is left, so a line's output is complete before the next line
// runs.
#include <iosfwd>
#include <string>

namespace sandbox {

class Host;

class ScriptRunner {
public:
    ScriptRunner(Host& host, std::ostream& out, std::ostream& err, bool echo)
        : host_(host), out_(out), err_(err), echo_(echo) {}

    bool RunLine(const std::string& line);    // false when refused
    void RunAll(std::istream& input);         // every line to the end of input
    void SkipLine() { ++line_number_; }       // a line the caller handled itself
    void TakeTypedLines() { typed_ = true; }  // from now on, a person's lines, not a script's

    int refused() const { return refused_; }                       // lines refused so far
    const std::string& last_error() const { return last_error_; }  // why the last one was

private:
    Host& host_;
    std::ostream& out_;
    std::ostream& err_;
    bool echo_;
    bool typed_ = false;
    int line_number_ = 0;
    int refused_ = 0;
    std::string last_error_;
};

}  // namespace sandbox
