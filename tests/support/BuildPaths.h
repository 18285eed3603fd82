#pragma once
// Where the end-to-end suites find what the build made. Only the end-to-end binary is given
// HALVAREN_BUILD_DIR and HALVAREN_SOURCE_DIR.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/SandboxProcess.h"

inline std::filesystem::path BuildDir() {
    return HALVAREN_BUILD_DIR;
}
inline std::filesystem::path SourceDir() {
    return HALVAREN_SOURCE_DIR;
}
#if defined(_WIN32)
inline std::filesystem::path SandboxProgram() {
    return BuildDir() / "halvaren-sandbox.exe";
}
inline std::filesystem::path PluginModulePath() {
    return BuildDir() / "Halvaren.dll";
}
#else
inline std::filesystem::path SandboxProgram() {
    return BuildDir() / "halvaren-sandbox";
}
inline std::filesystem::path PluginModulePath() {
    return BuildDir() / "Halvaren.so";
}
#endif

// halvaren-sandbox --home HOME [extra arguments] - with `script` on standard input.
inline ProcessResult RunSandboxScript(const std::filesystem::path& home, std::string_view script,
                                      std::vector<std::string> extra_arguments = {}) {
    std::vector<std::string> arguments = {"--home", home.string()};
    arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
    arguments.push_back("-");
    return RunProgram(SandboxProgram(), arguments, script);
}
