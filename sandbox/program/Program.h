#pragma once
// The halvaren-sandbox program: the command line, start-up, one session (a script, standard
// input, the prompt or the demo), and the end of input. Returns the exit status: 0 when every
// line ran, 1 when a line was refused, 2 for a bad command line or an unusable plugin module.
#include <iosfwd>
#include <string>
#include <vector>

namespace sandbox {

int RunSandboxProgram(const std::vector<std::string>& arguments, std::istream& in,
                      std::ostream& out, std::ostream& err);

}  // namespace sandbox
