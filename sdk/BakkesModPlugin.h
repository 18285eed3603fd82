#pragma once
// The base of every plugin and the descriptor a plugin module exports.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sdk/SdkExport.h"

class CVarManagerWrapper;
class GameWrapper;

// The host creates the plugin object through the module's getPlugin, fills both handles, then
// calls onLoad; onUnload runs before the host drops the object.
class HOSTSDK_PLUGIN_BASE BakkesModPlugin {
public:
    // Defined in the plugin module and exported from it; they only create, share, move and
    // release the two handles. The base has no virtual destructor: plugins are destroyed through
    // their settings-window interface.
    BakkesModPlugin();
    BakkesModPlugin(const BakkesModPlugin& other);
    BakkesModPlugin(BakkesModPlugin&& other) noexcept;
    BakkesModPlugin& operator=(const BakkesModPlugin& other);
    BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;
    ~BakkesModPlugin();

    virtual void onLoad() {}    // slot 0
    virtual void onUnload() {}  // slot 1

    std::shared_ptr<CVarManagerWrapper> cvar_manager;  // the console; filled by the host
    std::shared_ptr<GameWrapper> game_wrapper;         // the game; filled by the host
};

// Plugin kinds the host knows; a training plugin is 2.
enum class PluginType : std::int32_t { Freeplay = 1, CustomTraining = 2 };

// The 64-byte record exported under the name `exports` (little-endian, 8-byte pointers).
struct PluginDescriptor {
    std::int32_t api_build_version;     // offset 0
    const char* source_file;            // offset 8: the file that declares the descriptor
    const char* class_name;             // offset 16
    const char* display_name;           // offset 24
    const char* version;                // offset 32
    PluginType plugin_type;             // offset 40
    std::uintptr_t (*create_plugin)();  // offset 48: getPlugin
    void (*destroy_plugin)();           // offset 56: deleteMe
};

static_assert(sizeof(void*) == 8, "the host is a 64-bit program");
static_assert(sizeof(PluginDescriptor) == 64);
static_assert(offsetof(PluginDescriptor, source_file) == 8);
static_assert(offsetof(PluginDescriptor, plugin_type) == 40);
static_assert(offsetof(PluginDescriptor, create_plugin) == 48);
static_assert(offsetof(PluginDescriptor, destroy_plugin) == 56);

// The host API build this SDK stands for.
inline constexpr std::int32_t kHostApiBuildVersion = 95;

// Names under which the host looks the module's entry points up.
inline constexpr const char* kCreatePluginExport = "getPlugin";
inline constexpr const char* kDestroyPluginExport = "deleteMe";
inline constexpr const char* kDescriptorExport = "exports";
