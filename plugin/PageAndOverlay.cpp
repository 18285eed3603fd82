// What the overlay, the stream files and the settings page are handed: the plugin's fields as
// they stand, its cached settings with the variables that keep them, and its members behind the
// page's buttons.
#include <variant>

#include "Halvaren.h"
#include "plugin/Settings.h"
#include "ui/Overlay.h"
#include "ui/SettingsPanel.h"

namespace {

// A setting's cached field and variable, as the page takes them: of the type of its field.
struct PageSettingOf {
    SettingField field;
    const char* name;
    // T comes from the PageSetting<T> being initialised, so one helper can fill controls of
    // different types. For a PageSetting<bool>, std::get<bool*> must find a bool pointer in the
    // variant. If the setting's field has another type, it throws std::bad_variant_access when the
    // page is drawn, not when the code is built.
    template <typename T>
    operator PageSetting<T>() const {  // NOLINT: converts to the control's type
        return {std::get<T*>(field), name};
    }
};

}  // namespace

void Halvaren::RenderOverlay(CanvasWrapper canvas) {
    const Settings settings = CurrentSettings();
    if (!settings.plugin_enabled || !settings.window_open) return;
    if (!game_wrapper->IsInCustomTraining()) return;
    // Looked up with find, not operator[], so that drawing never adds an empty run to the table. A
    // shot without a run reaches the overlay as a null pointer.
    const auto entry = session_table.find(current_shot);
    DrawOverlay(canvas, {.text_x = settings.text_x,
                         .text_y = settings.text_y,
                         .text_scale = settings.text_scale,
                         .show_consistency = settings.show_consistency,
                         .show_boost = settings.show_boost,
                         .show_streak = settings.show_streak,
                         .current_shot = current_shot,
                         .max_attempts = settings.max_attempts,
                         .current_boost = current_boost,
                         .shot = entry == session_table.end() ? nullptr : &entry->second,
                         .trends = journal_side.trends()});
}

// Filled in stages, each early return leaving a usable answer: not shown, shown without a record,
// or shown with a record. The streak stays {0, 0} when the trends have no entry for the shot.
StreamFilesGameSide::Figures Halvaren::StreamFigures() {
    const Settings settings = CurrentSettings();
    StreamFilesGameSide::Figures figures{.shown = false,
                                         .record = nullptr,
                                         .shot = current_shot,
                                         .max_attempts = settings.max_attempts,
                                         .current_boost = current_boost,
                                         .streak = {0, 0}};
    // Unlike RenderOverlay, this does not ask for window_open, so closing the overlay window does
    // not hide the stream figures.
    figures.shown = settings.plugin_enabled && game_wrapper->IsInCustomTraining();
    if (!figures.shown) return figures;
    const auto entry = session_table.find(current_shot);
    if (entry == session_table.end()) return figures;
    // Points into session_table and is no copy: it must not be used once that entry is erased.
    figures.record = &entry->second;
    // The streak comes from the journal's trends, not from the session's run. Outcomes recorded
    // during a journal read are missing here until TakeTrends adds them.
    const auto& streaks = journal_side.trends().shots();
    const auto progress = streaks.find(current_shot);
    if (progress != streaks.end())
        figures.streak = {progress->second.streak, progress->second.best_streak};
    return figures;
}

void Halvaren::RenderSettings() {
    // One id picks both the cached field and the variable's name, so a control cannot pair one
    // setting's value with another's variable.
    const auto setting = [this](SettingId id) {
        return PageSettingOf{FieldOf(id), SettingOf(id).name};
    };
    DrawSettingsPage({
        .console = cvar_manager.get(),
        .plugin_enabled = setting(SettingId::kPluginEnabled),
        .max_attempts = setting(SettingId::kMaxAttempts),
        .text_x = setting(SettingId::kTextX),
        .text_y = setting(SettingId::kTextY),
        .text_scale = setting(SettingId::kTextScale),
        .window_open = setting(SettingId::kWindowOpen),
        .show_consistency = setting(SettingId::kShowConsistency),
        .show_boost = setting(SettingId::kShowBoost),
        .keep_history = setting(SettingId::kKeepHistory),
        .target_consistency = setting(SettingId::kTargetConsistency),
        .stream_files = setting(SettingId::kStreamFiles),
        .show_streak = setting(SettingId::kShowStreak),
        .reset_session = [this] { ResetSessionStats(); },
        .reset_lifetime = [this] { ResetLifetimeStats(); },
        .save = [this] { stats_file_side.Save(); },
        .write_report = [this] { report_side.Write(); },
        .open_report = [this] { report_side.Open(); },
        .undo_reset = [this] { stats_file_side.UndoLifetimeReset(); },
        .export_spreadsheet = [this] { export_side.Write(); },
        .active_pack = active_pack,
        .session_table = session_table,
        .trends = journal_side.trends(),
        .reading_journal = journal_side.reading(),
        .summary = session_summary,
        .reset_undoable = [this] { return stats_file_side.CanUndoLifetimeReset(); },
    });
}
