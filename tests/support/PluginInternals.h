#pragma once
// The one test-only door into the plugin object: its private state and the members that no host
// callback reaches, for tests and benchmarks that set up a situation or look at what an event
// left behind. `Internals(plugin).session_table` is the plugin's own field. The sandbox and the
// end-to-end suites never need this: they talk to the module through its exports only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Halvaren.h"

struct PluginInternals {
    explicit PluginInternals(Halvaren& plugin)
        : plugin(plugin),
          stats_file_path(plugin.stats_file_path),
          plugin_enabled(plugin.plugin_enabled),
          max_attempts(plugin.max_attempts),
          current_shot(plugin.current_shot),
          self_reset_pending(plugin.self_reset_pending),
          current_boost(plugin.current_boost),
          show_consistency(plugin.show_consistency),
          show_boost(plugin.show_boost),
          lifetime_store(plugin.lifetime_store),
          active_pack(plugin.active_pack),
          window_open(plugin.window_open),
          text_x(plugin.text_x),
          text_y(plugin.text_y),
          text_scale(plugin.text_scale),
          session_table(plugin.session_table),
          keep_history(plugin.keep_history),
          target_consistency(plugin.target_consistency),
          show_streak(plugin.show_streak),
          stream_files(plugin.stream_files),
          session_summary(plugin.session_summary),
          wall_clock(plugin.wall_clock),
          writer_door(plugin.writer_door),
          stats_file_side(plugin.stats_file_side),
          journal_side(plugin.journal_side),
          stream_files_side(plugin.stream_files_side),
          report_side(plugin.report_side),
          export_side(plugin.export_side),
          writer(plugin.writer) {}

    // Members no host callback reaches directly.
    void RegisterConsoleVariables() { plugin.RegisterConsoleVariables(); }
    void ReadConsoleVariables() { plugin.ReadConsoleVariables(); }
    void CommitSessionTable() { plugin.CommitSessionTable(); }
    void Attend(FileWork& work, const std::filesystem::path& host_folder) {
        plugin.Attend(work, host_folder);
    }
    Settings CurrentSettings() const { return plugin.CurrentSettings(); }

    Halvaren& plugin;
    // The fields, in the plugin's order.
    std::string& stats_file_path;
    bool& plugin_enabled;
    std::int32_t& max_attempts;
    std::int32_t& current_shot;
    bool& self_reset_pending;
    float& current_boost;
    bool& show_consistency;
    bool& show_boost;
    LifetimeStore& lifetime_store;
    std::string& active_pack;
    bool& window_open;
    std::int32_t& text_x;
    std::int32_t& text_y;
    float& text_scale;
    ShotTable& session_table;
    bool& keep_history;
    std::int32_t& target_consistency;
    bool& show_streak;
    bool& stream_files;
    SessionSummary& session_summary;
    std::function<std::chrono::system_clock::time_point()>& wall_clock;
    WriterDoor& writer_door;
    StatsFileGameSide& stats_file_side;
    JournalGameSide& journal_side;
    StreamFilesGameSide& stream_files_side;
    ProgressReportGameSide& report_side;
    SpreadsheetExportGameSide& export_side;
    BackgroundWriter& writer;
};

inline PluginInternals Internals(Halvaren& plugin) {
    return PluginInternals(plugin);
}
