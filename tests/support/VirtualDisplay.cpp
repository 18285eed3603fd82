/*
 * Starts an X server as a child process and learns its display number through a pipe. The
 * constructor records either a name or an error, and Xdotool passes that name as DISPLAY to each
 * command.
 */
#include "tests/support/VirtualDisplay.h"

#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr int kStartSeconds = 30;

// Xvfb writes its display number and a line break to -displayfd once it takes clients.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    // One deadline covers all reads, so output arriving in pieces cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
        char buffer[16];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // Zero means that no writer is left, so a server that exits early ends the wait at once.
        if (n <= 0) return {};
        number.append(buffer, static_cast<std::size_t>(n));
    }
    return number.substr(0, number.find('\n'));
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::filesystem::path& scratch) {
    for (const char* tool : {kServer, kXdotool}) {
        if (!std::filesystem::exists(tool)) {
            error_ = std::string(tool) + " is missing: scripts/dev.sh setup installs it";
            return;
        }
    }
    int ready[2];
    if (pipe(ready) != 0) {
        error_ = "no pipe for the X server";
        return;
    }
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);  // only the server gets the end it writes to
    server_ = std::make_unique<BackgroundProgram>(
        kServer,
        std::vector<std::string>{"-displayfd", std::to_string(ready[1]), "-screen", "0",
                                 "1400x900x24", "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, scratch / "xvfb.out", scratch / "xvfb.err");
    // This copy must be closed before reading: while it is open, the pipe would not report its end
    // if the server died, and the wait would last the full 30 seconds.
    close(ready[1]);
    const std::string number = ReadDisplayNumber(ready[0]);
    close(ready[0]);
    if (number.empty())
        error_ = "the X server did not start in " + std::to_string(kStartSeconds) + " s (see " +
                 (scratch / "xvfb.err").string() + ")";
    else
        name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // The pointer is null when the constructor returned before starting the server.
    if (server_) server_->Stop();
}

bool VirtualDisplay::Xdotool(const std::vector<std::string>& arguments, std::string* out,
                             int timeout_seconds) const {
    ProcessResult result =
        RunProgram(kXdotool, arguments, "", {{"DISPLAY", name_}}, timeout_seconds);
    // The caller gets the first line of output, or an empty string, even when the command fails.
    if (out != nullptr) *out = result.out.empty() ? "" : result.out.front();
    return result.status == 0;
}

#endif
