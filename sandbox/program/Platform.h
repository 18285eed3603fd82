#pragma once
// What the program asks of the operating system besides loading modules (DynamicLibrary.h).
#include <filesystem>
#include <string>

namespace sandbox {

// The per-user data folder of the sandbox: $XDG_DATA_HOME/halvaren-sandbox, else
// ~/.local/share/halvaren-sandbox (%LOCALAPPDATA%\halvaren-sandbox on Windows). Empty path,
// with the reason in `error`, when the user has no such folder.
std::filesystem::path DefaultHomeFolder(std::string& error);

// The folder of the running program; empty when the system does not say.
std::filesystem::path ExecutableFolder();

bool StandardInputIsTerminal();

}  // namespace sandbox
