#pragma once
// A line of a script, of the prompt or of the plugin, run on the host: the program's side, since
// only the program knows the script commands (sim_...) besides the console's.
#include <string>

namespace sandbox {

class Host;

// One script line. False, with the reason in `error`, when the line is refused.
bool RunScriptLine(Host& host, const std::string& line, std::string& error);

// From now on the lines the plugin hands the console (executeCommand) run on `host` as the
// console runs them; a sim_ command, the player's and the game's doing, is refused with a note.
void ConnectPluginLines(Host& host);

}  // namespace sandbox
