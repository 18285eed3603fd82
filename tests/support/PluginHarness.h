#pragma once
// A sandbox host with the plugin's code linked in directly (not loaded as a module), for tests
// that drive the plugin through script lines and then look at its fields.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Halvaren.h"

namespace sandbox {
class Host;
}

// One harness at a time: the plugin's module-level state is the process's.
class PluginHarness {
public:
    PluginHarness();                                     // a fresh temporary home, plugin loaded
    explicit PluginHarness(std::filesystem::path home);  // the given home, plugin loaded
    ~PluginHarness();                                    // unloads; removes a temporary home

    Halvaren& plugin();                    // the live plugin object
    bool Run(const std::string& line);     // one script line, as the runner; false when refused
    void RunAll(std::string_view script);  // several lines; a refused line fails the test
    std::vector<std::string> TakeLines();  // every output line since the last take, once the
                                           // plugin's Execute callbacks have all run
    std::vector<std::string> TakeLogs();   // texts of the "log " lines since the last take
    const std::filesystem::path& home() const;

    std::vector<std::string> TakeErrors();  // why lines were refused, since the last take
    std::vector<std::string> TakeNotes();   // the host's standard-error notes, since the last take
    sandbox::Host& host();                  // the host itself: clock, game, console

private:
    std::filesystem::path home_;
    bool temporary_home_ = false;
    std::unique_ptr<sandbox::Host> host_;
    std::vector<std::string> lines_;
    std::vector<std::string> errors_;
    std::vector<std::string> notes_;
};
