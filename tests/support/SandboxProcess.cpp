/*
 * Starts child programs with fork and execve, building the argument and environment arrays before
 * the fork. RunProgram talks to its child over three pipes until the outputs close or the deadline
 * passes, then reaps it. BackgroundProgram sends output to files instead, and its other methods
 * all go through Running, which reaps the child and stores its status.
 */
#include "tests/support/SandboxProcess.h"

// The Windows form is SandboxProcessWindows.cpp.
#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

// The child's environment: ours, with `changes` applied.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        // Each name in `changes` is left out here, and only those with a value come back below:
        // with A=1 and an empty B, our A=0, B=2, C=3 becomes C=3, A=1.
        if (!changes.count(text.substr(0, text.find('=')))) entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) entries.push_back(name + "=" + value);
    return entries;
}

// Feeds `input` to the child and collects both outputs until the child closes them.
void Exchange(int in_fd, int out_fd, int err_fd, std::string_view input, ProcessResult& result,
              std::chrono::steady_clock::time_point deadline) {
    std::string out;
    size_t written = 0;
    // Closing at once gives the child end of file on its standard input.
    if (input.empty()) close(in_fd), in_fd = -1;
    while (out_fd >= 0 || err_fd >= 0) {
        // A closed descriptor is -1, which poll skips with revents 0, so the three slots keep
        // their places.
        pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(fds, 3, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            // A hang-up also sets revents; read then returns what is still buffered, and 0 only
            // once the pipe is drained.
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? out : result.err).append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                (i == 0 ? out_fd : err_fd) = -1;
            }
        }
        if (in_fd >= 0 && fds[2].revents != 0) {
            // A write may take only part of the input, so `written` marks where the next one
            // starts. An error without POLLOUT counts as a failed write and closes the pipe, while
            // the outputs are still collected.
            ssize_t n = (fds[2].revents & POLLOUT)
                            ? write(in_fd, input.data() + written, input.size() - written)
                            : -1;
            if (n > 0) written += static_cast<size_t>(n);
            if (n <= 0 || written == input.size()) close(in_fd), in_fd = -1;
        }
    }
    for (int fd : {in_fd, out_fd, err_fd})
        if (fd >= 0) close(fd);
    result.out = SplitLines(out);
}

// What execve takes, built before the fork: the strings and the pointer arrays into them.
struct ExecVectors {
    ExecVectors(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& environment)
        : words{program.string()}, env(ChildEnvironment(environment)) {
        words.insert(words.end(), arguments.begin(), arguments.end());
        // Pointers are taken only once `words` is complete, since growing the vector could move
        // its strings. Both arrays end with the null that execve requires.
        for (std::string& word : words) argv.push_back(word.data());
        for (std::string& entry : env) envp.push_back(entry.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
    }
    // A copy's pointers would still lead into the strings of the object it was copied from.
    ExecVectors(const ExecVectors&) = delete;
    ExecVectors& operator=(const ExecVectors&) = delete;

    std::vector<std::string> words, env;
    std::vector<char*> argv, envp;
};

}  // namespace

ProcessResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, std::string_view input,
                         const std::map<std::string, std::string>& environment,
                         int timeout_seconds) {
    ProcessResult result;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec leaves the child only the dup2 copies, which don't carry the flag. Otherwise
    // it would hold a write end of its own input and never see end of file there.
    if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
        return result;
    ExecVectors exec(program, arguments, environment);

    signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not kill the test
    pid_t child = fork();
    if (child == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        execve(exec.argv[0], exec.argv.data(), exec.envp.data());
        // Reached only when execve fails; _exit skips the test's exit handlers and buffered
        // output, which the fork duplicated.
        _exit(127);
    }
    // While we held the child's write ends open, reading its outputs would never reach end of
    // file.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    Exchange(in_pipe[1], out_pipe[0], err_pipe[0], input, result, deadline);
    // Must come before kill: a failed fork leaves -1, which kill takes as every process we may
    // signal. The status stays -1.
    if (child < 0) return result;
    int status = 0;
    if (std::chrono::steady_clock::now() >= deadline) kill(child, SIGKILL);
    waitpid(child, &status, 0);
    // A child ended by a signal, our SIGKILL included, gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

BackgroundProgram::BackgroundProgram(const std::filesystem::path& program,
                                     const std::vector<std::string>& arguments,
                                     const std::map<std::string, std::string>& environment,
                                     const std::filesystem::path& out_file,
                                     const std::filesystem::path& err_file) {
    ExecVectors exec(program, arguments, environment);
    const std::string out_name = out_file.string();
    const std::string err_name = err_file.string();
    pid_ = fork();
    if (pid_ == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A file that can't be opened shows up as exit status 127, as a failed execve does.
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(exec.argv[0], exec.argv.data(), exec.envp.data());
        _exit(127);
    }
}

BackgroundProgram::~BackgroundProgram() {
    if (Running()) {
        kill(pid_, SIGKILL);
        Wait(60);
    }
}

bool BackgroundProgram::Running() {
    // Covers both a failed fork and a child already reaped.
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Once reaped, the id may be given to another process, so it is forgotten and no later signal
    // can reach it.
    pid_ = -1;
    return false;
}

int BackgroundProgram::Wait(int timeout_seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asks once more, so a program that ended during the last sleep still gives its status. Later
    // calls return the stored status at once.
    return Running() ? -1 : status_;
}

void BackgroundProgram::Stop() {
    // A program that outlasts the 60 seconds after SIGTERM is left running until Kill or the
    // destructor.
    if (Running()) kill(pid_, SIGTERM);
    Wait(60);
}

void BackgroundProgram::Kill() {
    if (Running()) kill(pid_, SIGKILL);
    Wait(60);
}

#endif  // !_WIN32
