/*
 * Finds the per-user data folder and the program's own folder, and tells whether standard input is
 * a terminal, with one set of functions for Windows and one for other systems. An empty path means
 * failure, and only DefaultHomeFolder gives a reason. No folder is created here.
 */
#include "sandbox/program/Platform.h"

#include <cstdlib>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace sandbox {

namespace {

// A variable that is set but empty counts as unset, so the callers' fallbacks apply to it as well.
const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

#if defined(_WIN32)

std::filesystem::path DefaultHomeFolder(std::string& error) {
    if (const char* local = Environment("LOCALAPPDATA"))
        return std::filesystem::path(local) / "halvaren-sandbox";
    error = "LOCALAPPDATA is not set; give the home folder with --home DIR";
    return {};
}

std::filesystem::path ExecutableFolder() {
    wchar_t buffer[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // The call returns 0 on failure and the buffer's size when the path was cut short, so a
    // truncated path is never used.
    if (length == 0 || length == MAX_PATH) return {};
    return std::filesystem::path(std::wstring(buffer, length)).parent_path();
}

bool StandardInputIsTerminal() {
    // Not _isatty: it is true for every character device, NUL included. Only a console has a mode.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

#else

std::filesystem::path DefaultHomeFolder(std::string& error) {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* data_home = Environment("XDG_DATA_HOME");
    if (data_home != nullptr && data_home[0] == '/')
        return std::filesystem::path(data_home) / "halvaren-sandbox";
    if (const char* home = Environment("HOME"))
        return std::filesystem::path(home) / ".local" / "share" / "halvaren-sandbox";
    error = "neither XDG_DATA_HOME nor HOME is set; give the home folder with --home DIR";
    return {};
}

std::filesystem::path ExecutableFolder() {
    // The error_code form reports a missing /proc as an empty path instead of throwing.
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

#endif

}  // namespace sandbox
