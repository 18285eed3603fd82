#pragma once
// The sandbox on a terminal: a prompt that reads one line at a time until "quit" or the end of
// input, with "help" listing the commands.
#include <iosfwd>

namespace sandbox {

class ScriptRunner;

void RunInteractivePrompt(ScriptRunner& runner, std::istream& in, std::ostream& out);

}  // namespace sandbox
