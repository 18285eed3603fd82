#pragma once
// halvaren-sandbox [--home DIR] [--plugin PATH] [--echo] [--window] [SCRIPT | -]
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

struct CommandLine {
    std::optional<std::filesystem::path> home;    // --home DIR
    std::optional<std::filesystem::path> plugin;  // --plugin PATH
    bool echo = false;                            // --echo
    bool window = false;                          // --window: play in a window after the script
    std::optional<std::string> script;            // a file, or "-" for standard input
    bool help = false;                            // --help or -h
};

// The arguments after the program's name. nullopt, with the reason in `error`, for a bad
// command line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

extern const char* const kUsage;  // the usage line and what each option does

}  // namespace sandbox
