#pragma once
// The sandbox on a terminal: a prompt that runs one line at a time, as a script would, until
// "quit" or the end of input. "help" lists every command; TAB completes command and variable
// names; the history is kept in the home folder, in sandbox_history.
#include <iosfwd>

namespace sandbox {

class Host;
class ScriptRunner;

void RunInteractivePrompt(Host& host, ScriptRunner& runner, std::istream& in, std::ostream& out);

}  // namespace sandbox
