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
};

// Text split at line breaks, without them.
std::vector<std::string> SplitLines(const std::string& text);

// `environment` adds to (or, with an empty value, removes from) the test's own environment.
// A program that runs longer than `timeout_seconds` is killed and reported with status -1.
ProcessResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, std::string_view input,
                         const std::map<std::string, std::string>& environment = {},
                         int timeout_seconds = 60);
