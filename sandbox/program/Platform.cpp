#include "sandbox/program/Platform.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <windows.h>

#include <fstream>
#include <sstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace sandbox {

namespace {

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

FileRead Refused(const std::filesystem::path& path, const std::string& why, std::string& error) {
    error = path.string() + " " + why;
    return FileRead::kRefused;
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
    if (length == 0 || length == MAX_PATH) return {};
    return std::filesystem::path(std::wstring(buffer, length)).parent_path();
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::string& content,
                         std::string& error) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return FileRead::kMissing;
    if (!std::filesystem::is_regular_file(status))
        return Refused(path, "is not a regular file", error);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) return Refused(path, "cannot be read", error);
    content = text.str();
    return FileRead::kRead;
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
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

// Opened without blocking, so that a FIFO with no writer cannot hold the sandbox, and looked at
// through the open file, so that nothing can be put in the file's place between look and read.
FileRead ReadRegularFile(const std::filesystem::path& path, std::string& content,
                         std::string& error) {
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0 && errno == ENOENT) return FileRead::kMissing;
    if (file < 0)
        return Refused(path, std::string("cannot be read: ") + std::strerror(errno), error);
    struct stat about {};
    const bool regular = fstat(file, &about) == 0 && S_ISREG(about.st_mode);
    std::string bytes;
    ssize_t got = 0;
    char buffer[65536];
    while (regular && (got = read(file, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    const int read_error = got < 0 ? errno : 0;
    close(file);
    if (!regular) return Refused(path, "is not a regular file", error);
    if (read_error != 0)
        return Refused(path, std::string("cannot be read: ") + std::strerror(read_error), error);
    content = std::move(bytes);
    return FileRead::kRead;
}

#endif

}  // namespace sandbox
