#pragma once
// Where the host takes a plugin's entry points from: a module it loads, as the real host does,
// or functions already linked into the process (tests that look at the plugin's internals).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sandbox/host/DynamicLibrary.h"
#include "sdk/BakkesModPlugin.h"

namespace sandbox {

struct PluginEntryPoints {
    std::uintptr_t (*get_plugin)() = nullptr;      // getPlugin
    void (*delete_me)() = nullptr;                 // deleteMe
    const PluginDescriptor* descriptor = nullptr;  // exports
};

class PluginModule {
public:
    // Loads the module and finds its three exports; nullopt, with the reason in `error`, when
    // the module cannot be loaded or lacks an export.
    static std::optional<PluginModule> Open(const std::filesystem::path& file, std::string& error);
    static PluginModule InProcess(PluginEntryPoints entry_points);

    const PluginEntryPoints& entry_points() const { return entry_points_; }
    // The name the console's plugin command knows it by: the class name, lower case.
    std::string name() const;

private:
    PluginModule(std::unique_ptr<DynamicLibrary> library, PluginEntryPoints entry_points)
        : library_(std::move(library)), entry_points_(entry_points) {}

    std::unique_ptr<DynamicLibrary> library_;  // null for entry points in the process
    PluginEntryPoints entry_points_;
};

}  // namespace sandbox
