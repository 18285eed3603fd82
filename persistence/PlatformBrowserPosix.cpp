// Opening a file in the browser on POSIX systems: xdg-open, the desktop's own choice of program.
// The Windows form is PlatformBrowserWindows.cpp.
#if !defined(_WIN32)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "persistence/PlatformBrowser.h"

extern char** environ;

namespace {

// xdg-open in a folder of PATH, or nothing.
std::string FindXdgOpen() {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        if (folder.empty()) continue;
        std::string candidate(folder);
        candidate += "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

std::string OpenInBrowser(const std::filesystem::path& file) {
    const char* no_browser = std::getenv("HALVAREN_NO_BROWSER");
    if (no_browser != nullptr && *no_browser != '\0')
        return "this host opens no browser (HALVAREN_NO_BROWSER is set)";
    const std::string opener = FindXdgOpen();
    if (opener.empty()) return "xdg-open is not installed; open " + file.string() + " in a browser";
    // xdg-open may wait for the browser it starts: a shell starts it in the background and
    // leaves at once. The opener and the file are the shell's $0 and $1, never part of its text.
    const std::string script = "\"$0\" \"$1\" </dev/null >/dev/null 2>&1 &";
    std::vector<std::string> words = {"sh", "-c", script, opener, file.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv.data(), environ);
    if (failed != 0) return std::string("cannot start xdg-open: ") + std::strerror(failed);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "cannot start xdg-open";
    return {};
}

#endif
