#include "Halvaren.h"

#include <imgui.h>

#include "HalvarenVersion.h"
#include "persistence/FileAccess.h"
#include "persistence/PlatformText.h"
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

// The descriptor names this file by its full path on the build machine. The build passes that
// path in, since a compiler cache that takes paths relative to the checkout shortens __FILE__.
#ifndef HALVAREN_DESCRIPTOR_SOURCE
#define HALVAREN_DESCRIPTOR_SOURCE __FILE__
#endif

extern "C" HALVAREN_EXPORT const PluginDescriptor exports = {
    kHostApiBuildVersion, HALVAREN_DESCRIPTOR_SOURCE, "Halvaren", "Halvaren",
    HALVAREN_VERSION,     PluginType::CustomTraining, &getPlugin, &deleteMe,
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

// The progress report, beside the stats file.
std::filesystem::path ReportFile(const std::filesystem::path& host_folder) {
    return host_folder / "data" / "HalvarenReport.html";
}

// The figures for streaming software, beside the stats file.
std::filesystem::path StreamFolderPath(const std::filesystem::path& host_folder) {
    return host_folder / "data" / "HalvarenStream";
}

}  // namespace

void Halvaren::onLoad() {
    global_cvar_manager = cvar_manager;
    const std::filesystem::path host_folder = game_wrapper->GetBakkesModPath();
    stats_file_path = LoggedPath(host_folder, "data/Halvaren.data");
    stats_file = StatsFile(host_folder);
    history_file = HistoryFile(host_folder);
    report_file = ReportFile(host_folder);
    report_file_path = LoggedPath(host_folder, "data/HalvarenReport.html");
    stream_files_state.folder = StreamFolderPath(host_folder);
    Log("Persistence file path set to: " + stats_file_path);
    RegisterConsoleVariables();
    ReadConsoleVariables();
    // A crash may cut off the journal's creation as it may a save: its leftovers go here too.
    RemoveLeftoverTemporaryFiles(history_file);
    LoadPersistentStats();
    writer.Start();
    HookGameEvents();
    RegisterOverlay();
    RegisterToggleCommand();
    RegisterReportCommand();
    RefreshStreamFiles();
}

void Halvaren::onUnload() {
    CommitSessionTable();
    SavePersistentStatsAtUnload();
    SummarizeSession();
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
