#pragma once
// Runs a program as a child process with the given standard input and environment additions,
// and gives back what it wrote and how it ended. For end-to-end tests of halvaren-sandbox.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ProcessResult {
    std::vector<std::string> out;  // standard output, one entry a line, without the line breaks
    std::string err;               // standard error as written
    int status = -1;               // the exit status; -1 when the program did not exit normally

    std::vector<std::string> ErrorLines() const;  // the lines of err that start with "error"
    // The lines of out that start with `tag` and a space, without the tag: Tagged("log").
    std::vector<std::string> Tagged(const std::string& tag) const;
};

// Text split at line breaks, without them.
std::vector<std::string> SplitLines(const std::string& text);

// `environment` adds to (or, with an empty value, removes from) the test's own environment.
// A program that runs longer than `timeout_seconds` is killed and reported with status -1.
ProcessResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, std::string_view input,
                         const std::map<std::string, std::string>& environment = {},
                         int timeout_seconds = 60);

#if !defined(_WIN32)
// A program running beside the test, its two outputs going to files; killed at destruction if it
// is still running.
class BackgroundProgram {
public:
    BackgroundProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment,
                      const std::filesystem::path& out_file, const std::filesystem::path& err_file);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool Running();
    // The exit status once the program has ended within `timeout_seconds`; -1 when it has not,
    // or did not exit normally.
    int Wait(int timeout_seconds);
    void Stop();  // asks it to end (SIGTERM), then waits
    void Kill();  // ends it at once (SIGKILL), as a crash or a task manager does, then waits

private:
    int pid_ = -1;
    int status_ = -1;
};
#endif
