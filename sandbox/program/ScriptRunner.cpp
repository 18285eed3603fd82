#include "sandbox/program/ScriptRunner.h"

#include <istream>
#include <ostream>

#include "sandbox/host/Host.h"
#include "sandbox/program/ScriptLine.h"

namespace sandbox {

bool ScriptRunner::RunLine(const std::string& line) {
    ++line_number_;
    if (echo_) out_ << "> " << line << '\n';
    std::string error;
    const bool ran = RunScriptLine(host_, line, error);
    host_.RunQueuedCallbacks();
    if (ran) return true;
    ++refused_;
    last_error_ = error;
    out_.flush();  // keeps the error beside the output it follows on a terminal
    if (typed_)
        err_ << "error " << error << std::endl;
    else
        err_ << "error line " << line_number_ << ": " << error << std::endl;
    return false;
}

void ScriptRunner::RunAll(std::istream& input) {
    std::string line;
    while (std::getline(input, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a script saved on Windows
        RunLine(line);
    }
}

}  // namespace sandbox
