#pragma once
// The plugin: counts attempts, successes and boost per shot of a training pack, keeps the
// lifetime bests, resets the shot after each outcome, draws an overlay and a settings page.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persistence/BackgroundWriter.h"
#include "plugin/CallbackGuard.h"
#include "plugin/FileWork.h"
#include "plugin/JournalGameSide.h"
#include "plugin/ProgressReportGameSide.h"
#include "plugin/Settings.h"
#include "plugin/SpreadsheetExportGameSide.h"
#include "plugin/StatsFileGameSide.h"
#include "plugin/StreamFilesGameSide.h"
#include "plugin/WriterDoor.h"
#include "sdk/BakkesModPlugin.h"
#include "sdk/CVarManagerWrapper.h"
#include "sdk/GameWrapper.h"
#include "sdk/PluginSettingsWindow.h"
#include "stats/SessionSummary.h"
#include "stats/ShotStats.h"
#include "ui/ProgressTrends.h"

class Halvaren : public BakkesModPlugin, public PluginSettingsWindow {
public:
    // --- Lifecycle and the settings page (Halvaren.cpp) ---
    void onLoad() override;
    void onUnload() override;
    void RenderSettings() override;  // plugin/PageAndOverlay.cpp
    std::string GetPluginName() override;
    void SetImGuiContext(std::uintptr_t ctx) override;

    // --- What the host's callbacks call ---
    // Public so that tests call them as the host's hooks, deferred calls, drawable and the
    // page's buttons do; everything else, the state included, is private (tests reach it through
    // tests/support/PluginInternals.h, the one friend).
    // Game events (plugin/EventWiring.cpp, plugin/Outcome.cpp, plugin/AttemptTracking.cpp,
    // plugin/PlaylistNavigation.cpp)
    void OnShotReset(ActorWrapper caller, void* params, std::string event_name);  // reset rule
    void OnGoalScored();               // deferred success, when enabled and in training
    void OnBallExploded();             // deferred failure, when enabled and in training
    void HandleAttempt(bool success);  // the outcome, top to bottom (deferred)
    void OnTrainingShotAttempt();
    void OnVehicleInput(std::string event_name);
    void OnPlaylistIndexChanged(ActorWrapper caller, void* params, std::string event_name);
    // The play test's set-up and the page's two resets (plugin/SessionSetup.cpp)
    void InitializeSessionStats();
    void ResetLifetimeStats();
    void ResetSessionStats();
    // The drawable (plugin/PageAndOverlay.cpp)
    void RenderOverlay(CanvasWrapper canvas);

private:
    friend struct PluginInternals;

    // --- Console variables and the commands (plugin/ConsoleVariables.cpp) ---
    void RegisterConsoleVariables();  // every variable, each with its change callback
    void ReadConsoleVariables();      // every cached setting from its variable
    void RegisterToggleCommand();     // toggle_halvaren
    // A kind's work that a command asks for, it asks of the kind's object below.
    void RegisterReportCommand();        // halvaren_report
    void RegisterExportCommand();        // halvaren_export
    SettingField FieldOf(SettingId id);  // the field that caches a setting
    Settings CurrentSettings() const;    // the cached settings as they stand, as one value

    // --- Game events and deferred calls (plugin/EventWiring.cpp) ---
    void HookGameEvents();   // every game event the plugin follows
    void RegisterOverlay();  // the drawable

    // --- One outcome, its steps in the order taken (plugin/Outcome.cpp) ---
    void ScheduleOutcome(bool success);         // HandleAttempt(success) after the outcome delay
    void UpdateLifetimeBest(ShotStats& stats);  // the shot played; its changes logged
    void NoteBestRunChange(const ShotStats& before, const ShotStats& after);  // current shot
    void CommitSessionTable();  // the active pack's store entry becomes the session table
    // The session's figures, the target line when `run` (as it stood before it was cleared)
    // completed at or above the target, and the watch for leaving.
    void FollowPractice(bool success, const ShotStats& run, bool run_completed);
    void ScheduleAutomaticReset();  // the plugin's own shot reset after the reset delay

    // --- Playlist (plugin/PlaylistNavigation.cpp) ---
    // The reported playlist index, wrapped past either end of the pack and the wrap logged
    std::int32_t CorrectPlaylistIndex(std::int32_t reported);

    // --- Session summary (plugin/PracticeSession.cpp) ---
    void SummarizeSession();          // a line for every pack played since the last summary
    void SummarizePacksLeftBehind();  // the same, but for the active pack
    void WatchForLeavingTraining();   // asks the game now and then until the session is summarised

    // --- Kinds of file work (Halvaren.cpp; each its own object, plugin/FileWork.h) ---
    // Started now, told when the figures change, stopped at unload.
    void Attend(FileWork& work, const std::filesystem::path& host_folder);
    // After anything the overlay shows may have changed: every kind of file work is told.
    void FiguresChanged();
    // The overlay's figures as the stream files take them (plugin/PageAndOverlay.cpp)
    StreamFilesGameSide::Figures StreamFigures();

    // --- State, in declaration order ---
    // Why this order, said once: the first fields, stats_file_path to session_table, are the
    // plugin object's own layout, which is fixed, so their concerns interleave (and the cached
    // settings stay fields of their own rather than one Settings value); every field added since
    // stands after them, grouped by concern, and the writer comes last of all. By concern:
    //   settings      the hv_ fields, each cached from its variable (plugin/Settings.h)
    //   run tracking  current_shot, self_reset_pending, current_boost
    //   tables        lifetime_store, active_pack, session_table
    //   file work     stats_file_path, then the writer's door and one object for each kind of
    //                 file work, with what the game thread keeps of it
    std::string stats_file_path;      // full path of the stats file; set by onLoad
    bool plugin_enabled = false;      // hv_plugin_enabled
    std::int32_t max_attempts = 10;   // hv_max_attempts: the length of a run
    std::int32_t current_shot = 0;    // zero-based index of the shot played
    bool self_reset_pending = false;  // the next shot-reset event is the plugin's own
    float current_boost = 0.0f;       // boost counted during the attempt in progress
    bool show_consistency = true;     // hv_show_consistency
    bool show_boost = false;          // hv_show_boost
    LifetimeStore lifetime_store;     // best runs of every pack; what the stats file keeps
    std::string active_pack;          // the active pack's file name; empty when none
    bool window_open = false;         // hv_window_open: the overlay is shown
    std::int32_t text_x = 100;        // hv_text_x
    std::int32_t text_y = 200;        // hv_text_y
    float text_scale = 2.0f;          // hv_text_scale
    ShotTable session_table;          // records of the active pack's shots

    // The settings added since, in the order they are registered.
    bool keep_history = true;             // hv_keep_history
    std::int32_t target_consistency = 0;  // hv_target_consistency, in percent; 0: no target
    bool show_streak = false;             // hv_show_streak: the overlay's streak line
    bool stream_files = false;            // hv_stream_files

    // The practice session beyond the run (plugin/PracticeSession.cpp).
    SessionSummary session_summary;  // each pack played since the last summary
    bool leave_watch_armed = false;  // a WatchForLeavingTraining check is pending

    // Watched by every callback handed to the host, which may outlive this object.
    CallbackGuard callback_guard;

    // The journal's and the report's clock: real UTC wall time, replaceable in tests.
    std::function<std::chrono::system_clock::time_point()> wall_clock = [] {
        return std::chrono::system_clock::now();
    };

    // The door through which every kind of file work hands jobs to the writer and logs; the
    // plugin's own lines go through it too, to keep their order behind the replies.
    WriterDoor writer_door{writer, cvar_manager, game_wrapper, callback_guard};
    // Each kind of file work, made with its doors (plugin/FileWork.h), with what the game thread
    // keeps of it.
    StatsFileGameSide stats_file_side{writer_door,
                                      {.lifetime_store = lifetime_store,
                                       .session_table = session_table,
                                       .active_pack = active_pack,
                                       .logged_path = stats_file_path,
                                       .figures_changed = [this] { FiguresChanged(); }}};
    JournalGameSide journal_side{writer_door,
                                 {.keep_history = keep_history,
                                  .active_pack = active_pack,
                                  .current_shot = current_shot,
                                  .clock = wall_clock,
                                  .figures_changed = [this] { FiguresChanged(); }}};
    StreamFilesGameSide stream_files_side{
        writer_door,
        {.switched_on = stream_files,
         .figures = [this] { return StreamFigures(); },
         .later =
             [this](float seconds, std::function<void()> call) {
                 game_wrapper->SetTimeout(
                     callback_guard.Guard([call = std::move(call)](GameWrapper*) { call(); }),
                     seconds);
             }}};
    ProgressReportGameSide report_side{writer_door,
                                       {.journal = journal_side.file(),
                                        .lifetime_store = lifetime_store,
                                        .target_percent = target_consistency,
                                        .clock = wall_clock}};
    SpreadsheetExportGameSide export_side{writer_door,
                                          {.journal = journal_side.file(),
                                           .lifetime_store = lifetime_store,
                                           .target_percent = target_consistency}};

    std::vector<FileWork*> attended_;  // every kind of file work, in the order started

    // Last, so that it is the first to go: its jobs finish while what they use is still there.
    BackgroundWriter writer;
};

// The console, for code that has no plugin object; empty until the first onLoad.
extern std::shared_ptr<CVarManagerWrapper> global_cvar_manager;
