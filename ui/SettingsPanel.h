#pragma once
// The plugin's page in the host's settings window: the settings, the buttons, the shot table,
// what the console set beyond what the controls show, the undo of a lifetime reset, the switches
// of the streak, the journal and the stream files, the target, the progress report's buttons,
// each shot's progress over time and the session so far. Drawn from what the plugin hands over:
// a setting's widget edits the plugin's cached copy in place and stores the value in its console
// variable; a button runs what the plugin hands for it, at once, so that the rest of the page
// shows what it did.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/CVarManagerWrapper.h"
#include "stats/SessionSummary.h"
#include "stats/ShotStats.h"
#include "ui/ProgressTrends.h"

template <typename Value>
struct PageSetting {
    Value* field;          // the plugin's cached copy
    const char* variable;  // the console variable that keeps it
};

struct SettingsPage {
    CVarManagerWrapper* console;  // null: a widget changes the cached copy only
    PageSetting<bool> plugin_enabled;
    PageSetting<std::int32_t> max_attempts;
    PageSetting<std::int32_t> text_x;
    PageSetting<std::int32_t> text_y;
    PageSetting<float> text_scale;
    PageSetting<bool> window_open;
    PageSetting<bool> show_consistency;
    PageSetting<bool> show_boost;
    PageSetting<bool> keep_history;
    PageSetting<std::int32_t> target_consistency;
    PageSetting<bool> stream_files;
    PageSetting<bool> show_streak;

    std::function<void()> reset_session;   // "Reset Current Session Stats"
    std::function<void()> reset_lifetime;  // "Reset Lifetime Stats"
    std::function<void()> save;            // "Manually Save Lifetime Stats"
    std::function<void()> write_report;    // "Write Progress Report"
    std::function<void()> open_report;     // "Open Progress Report"
    std::function<void()> undo_reset;      // "Undo Last Lifetime Reset"
    // "Export to Spreadsheet", beside the report's buttons
    std::function<void()> export_spreadsheet;

    // Read as each part is drawn, after the buttons above it have run.
    const std::string& active_pack;
    const ShotTable& session_table;
    const ProgressTrends& trends;
    const bool& reading_journal;  // the trends are still being read
    const SessionSummary& summary;
    // Whether the last lifetime reset can be undone: its copy of the file is kept and no other
    // reset is on its way to the disk.
    std::function<bool()> reset_undoable;
};

void DrawSettingsPage(const SettingsPage& page);
