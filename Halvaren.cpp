#include "Halvaren.h"

#include <imgui.h>

#include "HalvarenVersion.h"
#include "plugin/GameEvents.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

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
    kHostApiBuildVersion,       __FILE__,   "Halvaren", "Halvaren", HALVAREN_VERSION,
    PluginType::CustomTraining, &getPlugin, &deleteMe,
};

namespace {

// The stats file's name under the host folder, as the file is opened.
std::filesystem::path StatsFile(const std::filesystem::path& host_folder) {
    return host_folder / "data" / "Halvaren.data";
}

// The practice journal, beside the stats file.
std::filesystem::path HistoryFile(const std::filesystem::path& host_folder) {
    return host_folder / "data" / "Halvaren.history.csv";
}

// The figures for streaming software, beside the stats file.
std::filesystem::path StreamFolderPath(const std::filesystem::path& host_folder) {
    return host_folder / "data" / "HalvarenStream";
}

// The stats file path as it is logged. Windows hosts get the folder in the file-system code page
// plus the literal suffix the host has always used; a character the code page lacks becomes its
// default character (path::string() would throw with MSVC's library, give UTF-8 with MinGW's).
std::string StatsFilePath(const std::filesystem::path& host_folder) {
#if defined(_WIN32)
    const std::wstring& wide = host_folder.native();
    const UINT code_page = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int wide_size = static_cast<int>(wide.size());
    std::string narrow(
        WideCharToMultiByte(code_page, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr),
        '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), wide_size, narrow.data(),
                        static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow + "\\data\\Halvaren.data";
#else
    return StatsFile(host_folder).string();
#endif
}

}  // namespace

void Halvaren::onLoad() {
    global_cvar_manager = cvar_manager;
    const std::filesystem::path host_folder = game_wrapper->GetBakkesModPath();
    stats_file_path = StatsFilePath(host_folder);
    stats_file = StatsFile(host_folder);
    history_file = HistoryFile(host_folder);
    stream_files_state.folder = StreamFolderPath(host_folder);
    Log("Persistence file path set to: " + stats_file_path);
    RegisterConsoleVariables();
    ReadConsoleVariables();
    LoadPersistentStats();
    writer.Start();
    HookGameEvents();
    RegisterOverlay();
    RegisterToggleCommand();
    RefreshStreamFiles();
}

void Halvaren::onUnload() {
    CommitSessionTable();
    SavePersistentStats();
    EmptyStreamFiles();
    writer.Finish();  // the last save is on the disk, and every line logged, before unload ends
    game_wrapper->UnregisterDrawables();
    game_wrapper->UnhookEvent(kVehicleInputEvent);
}

std::string Halvaren::GetPluginName() {
    return "Halvaren";
}

void Halvaren::SetImGuiContext(std::uintptr_t ctx) {
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(ctx));
}
