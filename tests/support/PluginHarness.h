#pragma once
// A sandbox host with the plugin's code linked in directly (not loaded as a module), for tests
// that drive the plugin through script lines and then look at its fields.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Halvaren.h"

class PluginHarness {
public:
    PluginHarness();                                     // a fresh temporary home, plugin loaded
    explicit PluginHarness(std::filesystem::path home);  // the given home, plugin loaded
    ~PluginHarness();                                    // unloads; removes a temporary home

    Halvaren& plugin();                    // the live plugin object
    bool Run(const std::string& line);     // one script line; false when refused
    void RunAll(std::string_view script);  // several lines; a refused line fails the test
    std::vector<std::string> TakeLines();  // every output line since the last take
    std::vector<std::string> TakeLogs();   // texts of the "log " lines since the last take
    const std::filesystem::path& home() const;
};
