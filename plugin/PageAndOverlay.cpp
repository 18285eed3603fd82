// What the overlay, the stream files and the settings page are handed: the plugin's fields as
// they stand, its cached settings with the variables that keep them, and its members behind the
// page's buttons.
#include "Halvaren.h"
#include "plugin/Settings.h"
#include "ui/Overlay.h"
#include "ui/SettingsPanel.h"

namespace {

// A setting's cached field and variable, as the settings table names them.
PageSetting<bool> BoolSetting(Halvaren& plugin, SettingId id) {
    return {&(plugin.*SettingOf(id).bool_field), SettingOf(id).name};
}
PageSetting<std::int32_t> IntSetting(Halvaren& plugin, SettingId id) {
    return {&(plugin.*SettingOf(id).int_field), SettingOf(id).name};
}
PageSetting<float> FloatSetting(Halvaren& plugin, SettingId id) {
    return {&(plugin.*SettingOf(id).float_field), SettingOf(id).name};
}

}  // namespace

void Halvaren::RenderOverlay(CanvasWrapper canvas) {
    if (!plugin_enabled || !window_open) return;
    if (!game_wrapper->IsInCustomTraining()) return;
    const auto entry = session_table.find(current_shot);
    DrawOverlay(canvas, {.text_x = text_x,
                         .text_y = text_y,
                         .text_scale = text_scale,
                         .show_consistency = show_consistency,
                         .show_boost = show_boost,
                         .show_streak = show_streak,
                         .current_shot = current_shot,
                         .max_attempts = max_attempts,
                         .current_boost = current_boost,
                         .shot = entry == session_table.end() ? nullptr : &entry->second,
                         .trends = journal_side.trends()});
}

StreamFilesGameSide::Figures Halvaren::StreamFigures() {
    StreamFilesGameSide::Figures figures{.shown = false,
                                         .record = nullptr,
                                         .shot = current_shot,
                                         .max_attempts = max_attempts,
                                         .current_boost = current_boost,
                                         .streak = {0, 0}};
    figures.shown = plugin_enabled && game_wrapper->IsInCustomTraining();
    if (!figures.shown) return figures;
    const auto entry = session_table.find(current_shot);
    if (entry == session_table.end()) return figures;
    figures.record = &entry->second;
    const auto& streaks = journal_side.trends().shots();
    const auto progress = streaks.find(current_shot);
    if (progress != streaks.end())
        figures.streak = {progress->second.streak, progress->second.best_streak};
    return figures;
}

void Halvaren::RenderSettings() {
    DrawSettingsPage({
        .console = cvar_manager.get(),
        .plugin_enabled = BoolSetting(*this, SettingId::kPluginEnabled),
        .max_attempts = IntSetting(*this, SettingId::kMaxAttempts),
        .text_x = IntSetting(*this, SettingId::kTextX),
        .text_y = IntSetting(*this, SettingId::kTextY),
        .text_scale = FloatSetting(*this, SettingId::kTextScale),
        .window_open = BoolSetting(*this, SettingId::kWindowOpen),
        .show_consistency = BoolSetting(*this, SettingId::kShowConsistency),
        .show_boost = BoolSetting(*this, SettingId::kShowBoost),
        .keep_history = BoolSetting(*this, SettingId::kKeepHistory),
        .target_consistency = IntSetting(*this, SettingId::kTargetConsistency),
        .stream_files = BoolSetting(*this, SettingId::kStreamFiles),
        .show_streak = BoolSetting(*this, SettingId::kShowStreak),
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
