#include "Halvaren.h"

#include <imgui.h>

#include "plugin/GameEvents.h"

// --- Module-level state, one of each per loaded module ---

// The host reads the plugin object through the address of this pointer. It is declared as the
// host's base type so the host can take it as its own; the object behind it is a Halvaren.
static std::shared_ptr<BakkesModPlugin> plugin_instance;

std::shared_ptr<CVarManagerWrapper> global_cvar_manager;

extern "C" HALVAREN_EXPORT std::uintptr_t getPlugin() {
    if (!plugin_instance) plugin_instance = std::make_shared<Halvaren>();
    return reinterpret_cast<std::uintptr_t>(&plugin_instance);
}

extern "C" HALVAREN_EXPORT void deleteMe() {
    plugin_instance.reset();
}

extern "C" HALVAREN_EXPORT const PluginDescriptor exports = {
    kHostApiBuildVersion,       __FILE__,   "Halvaren", "Halvaren", "1.0.0",
    PluginType::CustomTraining, &getPlugin, &deleteMe,
};

namespace {

// The stats file under the host folder. Windows hosts get the literal suffix the host has always
// used; elsewhere the folder is joined with the native separator.
std::string StatsFilePath(const std::filesystem::path& host_folder) {
#if defined(_WIN32)
    return host_folder.string() + "\\data\\Halvaren.data";
#else
    return (host_folder / "data" / "Halvaren.data").string();
#endif
}

}  // namespace

void Halvaren::onLoad() {
    global_cvar_manager = cvar_manager;
    stats_file_path = StatsFilePath(game_wrapper->GetBakkesModPath());
    cvar_manager->log("Persistence file path set to: " + stats_file_path);
    RegisterConsoleVariables();
    ReadConsoleVariables();
    LoadPersistentStats();
    HookGameEvents();
    RegisterOverlay();
    RegisterToggleCommand();
}

void Halvaren::onUnload() {
    CommitSessionTable();
    SavePersistentStats();
    game_wrapper->UnregisterDrawables();
    game_wrapper->UnhookEvent(kVehicleInputEvent);
}

std::string Halvaren::GetPluginName() {
    return "Halvaren";
}

void Halvaren::SetImGuiContext(std::uintptr_t ctx) {
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(ctx));
}
