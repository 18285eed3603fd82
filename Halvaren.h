#pragma once
// The plugin: counts attempts, successes and boost per shot of a training pack, keeps the
// lifetime bests, resets the shot after each outcome, draws an overlay and a settings page.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "persistence/BackgroundWriter.h"
#include "persistence/JournalOnDisk.h"
#include "persistence/PlatformBrowser.h"
#include "persistence/StatsFileOnDisk.h"
#include "plugin/CallbackGuard.h"
#include "plugin/StreamFilesGameSide.h"
#include "plugin/WriterJobs.h"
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

    // Everything below is reached only through host callbacks; it is public so that tests can
    // drive the plugin the way the host does.

    // --- Console variables and the toggle command (plugin/ConsoleVariables.cpp) ---
    void RegisterConsoleVariables();  // every variable, each with its change callback
    void ReadConsoleVariables();      // every cached setting from its variable
    void RegisterToggleCommand();     // toggle_halvaren

    // --- Game events and deferred calls (plugin/EventWiring.cpp) ---
    void HookGameEvents();              // every game event the plugin follows
    void RegisterOverlay();             // the drawable
    void OnGoalScored(void* params);    // deferred success, when enabled and in training
    void OnBallExploded(void* params);  // deferred failure, when enabled and in training
    void OnShotReset(ActorWrapper caller, void* params, std::string event_name);  // reset rule
    void ScheduleOutcome(bool success);  // HandleAttempt(success) after the outcome delay
    void ScheduleAutomaticReset();       // the plugin's own shot reset after the reset delay

    // --- Clearing a run, committing the table (plugin/ClearAndCommit.cpp) ---
    void ClearRun(ShotStats& stats);  // zero the run fields; min_boost to +inf
    void CommitSessionTable();        // the active pack's store entry becomes the session table

    // --- Lifetime bests (plugin/ClearAndCommit.cpp) ---
    void UpdateLifetimeBest(ShotStats& stats);

    // --- Attempts (plugin/AttemptTracking.cpp) ---
    void OnTrainingShotAttempt();
    void OnVehicleInput(std::string event_name);
    void HandleAttempt(bool success);

    // --- Session set-up and resets (plugin/SessionSetup.cpp) ---
    void InitializeSessionStats();
    void ResetLifetimeStats();
    void ResetSessionStats();

    // --- Playlist (plugin/PlaylistNavigation.cpp) ---
    void OnPlaylistIndexChanged(ActorWrapper caller, void* params, std::string event_name);

    // --- Stats file (plugin/StatsFileGameSide.cpp) ---
    void LoadPersistentStats();  // on the game thread, before the writer starts
    void SavePersistentStats();  // handed to the writer
    // The same as the plugin unloads: when another game holds the file's lock past the wait, the
    // session's bests go to a file of their own beside it, for the next load or save to join.
    void SavePersistentStatsAtUnload();
    // The lifetime reset of `pack` on disk: the file as it stood kept, then the store written
    // without `pack`; `reset` (the reset in memory) runs, on the game thread, only when the copy
    // could be kept.
    void SaveAfterLifetimeReset(const std::string& pack,
                                const std::function<void()>& reset = nullptr);
    void HandOverSave(std::optional<std::string> reset_pack, std::function<void()> reset,
                      bool at_unload = false);  // what changed since the last save
    void TakeSaved(std::uint64_t save, const StatsFileOnDisk::Saved& saved,
                   const std::optional<std::string>& reset_pack,
                   const std::function<void()>& reset);  // its reply

    // --- Practice journal (plugin/JournalGameSide.cpp) ---
    void RecordInJournal(bool success, std::int32_t attempt, std::int32_t run_length,
                         float boost);  // one line per recorded outcome, while hv_keep_history
    void LoadProgressTrends();          // the active pack's, read from the journal on the writer
    void AddToProgressTrends(const JournalOutcome& outcome);  // or keeps it while they are read
    void TakeProgressTrends(std::uint64_t read, ProgressTrends&& trends);  // a read's, when done

    // --- Progress report (plugin/ProgressReportGameSide.cpp) ---
    void RegisterReportCommand();  // halvaren_report (plugin/ConsoleVariables.cpp)
    void WriteProgressReport();    // the report from the journal and the bests, on the writer
    void OpenProgressReport();     // the report in the system's browser, on the writer

    // --- The background writer, the game thread's side (plugin/WriterGameSide.cpp) ---
    void Log(std::string line);  // to the console, behind every reply still due
    // `job(writer side, values)` to the writer, and `reply(what the job returned)` back on the
    // game thread, in order (plugin/WriterJobs.h: a job captures nothing).
    template <typename Values, typename Job, typename Reply>
    void HandOver(Values values, Job job, Reply reply) {
        HandOverJob(BindWriterJob(writer_side_, std::move(values), job, std::move(reply)));
    }
    // The same, in place of a job of that kind that has not started yet (PostReplacing).
    template <typename Values, typename Job, typename Reply>
    void HandOverReplacing(std::string_view kind, Values values, Job job, Reply reply) {
        HandOverJobReplacing(kind,
                             BindWriterJob(writer_side_, std::move(values), job, std::move(reply)));
    }
    void KeepDeliveryQueued();  // one Execute callback while replies are due
    // The stats file's lock wait, once it is loaded; while the writer is not running (tests).
    void SetStatsFileLockWait(const LockWait& wait);

    // --- Target and session summary (plugin/PracticeSession.cpp) ---
    // After each recorded outcome: the session's figures, the target line when `run` (as it
    // stood before it was cleared) completed at or above the target, and the watch for leaving.
    void FollowPractice(bool success, const ShotStats& run, bool run_completed);
    void NoteBestRunChange(const ShotStats& before, const ShotStats& after);  // current shot
    void SummarizeSession();          // a line for every pack played since the last summary
    void SummarizePacksLeftBehind();  // the same, but for the active pack
    void WatchForLeavingTraining();   // asks the game now and then until the session is summarised

    // --- Overlay (plugin/PageAndOverlay.cpp) ---
    void RenderOverlay(CanvasWrapper canvas);

    // --- Stream files (plugin/StreamFilesGameSide.cpp) ---
    void
    RefreshStreamFiles();  // the figures as they stand to the stream folder, while hv_stream_files
    void EmptyStreamFiles();           // at unload: the player is no longer in training
    StreamTexts CurrentStreamTexts();  // as the overlay would draw them now, whatever its switches

    // --- State, in declaration order ---
    // The fields keep the order in which the plugin object lays them out, which is fixed, so the
    // fields of one concern do not stand together. By concern:
    //   settings      the hv_ fields, each cached from its variable (plugin/Settings.h)
    //   run tracking  current_shot, self_reset_pending, current_boost
    //   tables        lifetime_store, active_pack, session_table
    //   file          stats_file_path, stats_file, what the saves handed over, and the
    //                 journal's fields, then the stream files', at the end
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

    // Watched by every callback handed to the host, which may outlive this object.
    CallbackGuard callback_guard;

    // The saves handed to the writer: the packs changed since the last one, how many were handed
    // over and how many replies taken, and the packs whose reset is on its way to the disk, by the
    // save that resets them. Their commits wait for its reply, which resets them in memory or,
    // refused, leaves them to the next save.
    std::set<std::string> changed_packs;
    std::uint64_t saves_handed_over = 0;
    std::uint64_t saves_taken = 0;
    std::map<std::string, std::uint64_t> packs_reset_at;

    // The stats file as the host's folder names it (wide on Windows). stats_file_path is only the
    // logged text: narrowed to the code page, it cannot name every folder.
    std::filesystem::path stats_file;  // set by onLoad

    bool keep_history = true;             // hv_keep_history
    std::filesystem::path history_file;   // the practice journal beside the stats file; by onLoad
    ProgressTrends progress_trends;       // the active pack's runs, as the journal tells them
    bool journal_failure_logged = false;  // a journal failure is logged once a session
    // The journal read of the last play-test start: outcomes recorded while it runs wait here.
    struct JournalRead {
        std::uint64_t number = 0;               // the reads so far: a late one of an earlier
                                                // play-test start is dropped
        bool reading = false;                   // its trends have not come back yet
        std::vector<JournalOutcome> meanwhile;  // recorded since it was handed over
    };
    JournalRead journal_read;
    // The journal's clock: real UTC wall time, replaceable in tests.
    std::function<std::chrono::system_clock::time_point()> wall_clock = [] {
        return std::chrono::system_clock::now();
    };

    std::int32_t target_consistency = 0;     // hv_target_consistency, in percent; 0: no target
    bool show_streak = false;                // hv_show_streak: the overlay's streak line
    SessionSummary session_summary;          // each pack played since the last summary
    bool leave_watch_armed = false;          // a WatchForLeavingTraining check is pending
    bool stream_files = false;               // hv_stream_files
    StreamFilesGameSide stream_files_state;  // what the stream folder was handed, and its failures

    bool delivery_queued = false;  // the Execute callback that delivers replies is queued

    std::filesystem::path report_file;  // the progress report beside the stats file; by onLoad
    std::string report_file_path;       // the same as the log shows it
    // Opens a file in the system's browser, giving the reason when it cannot; replaceable in
    // tests, which never open one.
    std::function<std::string(const std::filesystem::path&)> open_in_browser = OpenInBrowser;

private:
    // Reached by the writer's jobs only as their argument, and by the game thread only while the
    // writer is not running (the load).
    WriterSide writer_side_;

public:
    // Last, so that it is the first to go: its jobs finish while what they use is still there.
    BackgroundWriter writer;

private:
    void HandOverJob(BackgroundWriter::Job job);
    void HandOverJobReplacing(std::string_view kind, BackgroundWriter::Job job);
    // The reported playlist index, wrapped past either end of the pack and the wrap logged
    // (plugin/PlaylistNavigation.cpp)
    std::int32_t CorrectPlaylistIndex(std::int32_t reported);
};

// The console, for code that has no plugin object; empty until the first onLoad.
extern std::shared_ptr<CVarManagerWrapper> global_cvar_manager;
