#include "Halvaren.h"

#include <imgui.h>

#include "HalvarenVersion.h"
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

void Halvaren::onLoad() {
    global_cvar_manager = cvar_manager;
    const std::filesystem::path host_folder = game_wrapper->GetBakkesModPath();
    stats_file_path = LoggedPath(host_folder, "data/Halvaren.data");
    writer_door.Log("Persistence file path set to: " + stats_file_path);
    // Nothing of the file work reaches the host: a job that fails says so in the console.
    writer.SetFailureLine([this](const std::string& what) {
        cvar_manager->log("Background file work failed: " + what);
    });
    RegisterConsoleVariables();
    ReadConsoleVariables();
    Attend(journal_side, host_folder);
    Attend(stats_file_side, host_folder);  // the bests loaded
    Attend(stream_files_side, host_folder);
    Attend(report_side, host_folder);
    Attend(export_side, host_folder);
    writer.Start();
    HookGameEvents();
    RegisterOverlay();
    RegisterToggleCommand();
    RegisterReportCommand();
    RegisterExportCommand();
    FiguresChanged();
}

void Halvaren::onUnload() {
    CommitSessionTable();
    stats_file_side.SaveAtUnload();
    SummarizeSession();
    for (FileWork* work : attended_) work->Stop();
    writer.Finish();  // the last save is on the disk, and every line logged, before unload ends
    game_wrapper->UnregisterDrawables();
    game_wrapper->UnhookEvent(kVehicleInputEvent);
}

// --- Kinds of file work ---

void Halvaren::Attend(FileWork& work, const std::filesystem::path& host_folder) {
    work.Start(host_folder);
    attended_.push_back(&work);
}

void Halvaren::FiguresChanged() {
    for (FileWork* work : attended_) work->FiguresChanged();
}

std::string Halvaren::GetPluginName() {
    return "Halvaren";
}

void Halvaren::SetImGuiContext(std::uintptr_t ctx) {
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(ctx));
}
