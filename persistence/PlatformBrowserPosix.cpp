// Opening a file in the browser on POSIX systems: xdg-open, the desktop's own choice of program.
// The Windows form is PlatformBrowserWindows.cpp.
#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "persistence/PlatformBrowser.h"

extern char** environ;

namespace {

// xdg-open gives up at once when it finds no browser; one that started a browser may wait for
// it to close. Waiting this long tells the two apart without keeping the writer long.
constexpr auto kPatienceForTheOpener = std::chrono::seconds(2);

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

// Why xdg-open, ending with `status`, opened nothing; xdg-open's own manual gives the codes. The
// log line names the file before it.
std::string WhyNotOpened(int status) {
    const std::string yourself = "; open it in a browser yourself";
    switch (status) {
        case 3:
            return "no browser was found to open it with" + yourself;
        case 4:
            return "the browser could not be started" + yourself;
        case 2:
            return "the file is not there any more";
        default:
            return "xdg-open could not open it (status " + std::to_string(status) + ")" + yourself;
    }
}

// What the opener's shell wrote: its exit status once it has ended, nothing while it runs on.
std::string ReadStatus(int from) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + kPatienceForTheOpener;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd ready{from, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return {};
        char buffer[16];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string OpenInBrowser(const std::filesystem::path& file) {
    const char* no_browser = std::getenv("HALVAREN_NO_BROWSER");
    if (no_browser != nullptr && *no_browser != '\0')
        return "this host opens no browser (HALVAREN_NO_BROWSER is set)";
    const std::string opener = FindXdgOpen();
    if (opener.empty())
        return "xdg-open, which opens a browser, is not installed (it comes with xdg-utils); "
               "open it in a browser yourself";
    // xdg-open may wait for the browser it starts: a shell starts it in the background and
    // leaves at once, and the background part writes xdg-open's status to a pipe when it ends.
    // The opener and the file are the shell's $0 and $1, never part of its text.
    const std::string script = "(\"$0\" \"$1\" </dev/null >/dev/null 2>&1; echo $?) &";
    std::vector<std::string> words = {"sh", "-c", script, opener, file.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int status_pipe[2];
    if (::pipe2(status_pipe, O_CLOEXEC) != 0)
        return std::string("cannot start xdg-open: ") + std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, status_pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, "/bin/sh", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(status_pipe[1]);
    if (failed != 0) {
        ::close(status_pipe[0]);
        return std::string("cannot start xdg-open: ") + std::strerror(failed);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ::close(status_pipe[0]);
        return "cannot start xdg-open";
    }
    const std::string said = ReadStatus(status_pipe[0]);
    ::close(status_pipe[0]);      // an opener still running writes to no one when it ends
    if (said.empty()) return {};  // still running: it started a browser and waits for it
    const int opener_status = std::atoi(said.c_str());
    return opener_status == 0 ? std::string() : WhyNotOpened(opener_status);
}

#endif
