// The settings live in host console variables; each has a cached copy in the plugin that
// follows the variable through its change callback. The plugin's commands are registered here too.
#include <cstddef>
#include <string>
#include <variant>

#include "Halvaren.h"
#include "plugin/Settings.h"

namespace {

// A bounded setting's variable is given back the whole value within the bounds that the plugin
// took, so that the console shows what is in force (12.5 becomes 13, 150 becomes 100). The
// change callback that follows finds the variable whole and writes nothing.
void CacheBounded(std::int32_t& field, const Setting& setting, CVarWrapper cvar) {
    const std::int32_t value = BoundedValue(setting, cvar.getFloatValue());
    field = value;
    if (cvar.getStringValue() != std::to_string(value)) cvar.setValue(value);
}

// Copies the variable's value into the setting's cached field, with the getter of its kind.
void Cache(SettingField field, const Setting& setting, CVarWrapper cvar) {
    if (setting.bounded) {
        CacheBounded(*std::get<std::int32_t*>(field), setting, cvar);
        return;
    }
    switch (setting.kind) {
        case SettingKind::Bool:
            *std::get<bool*>(field) = cvar.getBoolValue();
            break;
        case SettingKind::Int:
            *std::get<std::int32_t*>(field) = cvar.getIntValue();
            break;
        case SettingKind::Float:
            *std::get<float*>(field) = cvar.getFloatValue();
            break;
    }
}

// Every setting, in the order of registration: the table's rows, which SettingId names.
template <typename Each>
void ForEachSetting(Each each) {
    for (std::size_t row = 0; row < AllSettings().size(); ++row) each(static_cast<SettingId>(row));
}

}  // namespace

// The one place that knows which field caches which setting; a field of another type than the
// table's kind fails the first read at load (std::get), in every test that loads the plugin.
SettingField Halvaren::FieldOf(SettingId id) {
    switch (id) {
        case SettingId::kPluginEnabled:
            return &plugin_enabled;
        case SettingId::kMaxAttempts:
            return &max_attempts;
        case SettingId::kTextX:
            return &text_x;
        case SettingId::kTextY:
            return &text_y;
        case SettingId::kTextScale:
            return &text_scale;
        case SettingId::kWindowOpen:
            return &window_open;
        case SettingId::kShowConsistency:
            return &show_consistency;
        case SettingId::kShowBoost:
            return &show_boost;
        case SettingId::kKeepHistory:
            return &keep_history;
        case SettingId::kTargetConsistency:
            return &target_consistency;
        case SettingId::kShowStreak:
            return &show_streak;
        case SettingId::kStreamFiles:
            return &stream_files;
        case SettingId::kCount:
            break;
    }
    return {};
}

Settings Halvaren::CurrentSettings() const {
    return {.plugin_enabled = plugin_enabled,
            .max_attempts = max_attempts,
            .text_x = text_x,
            .text_y = text_y,
            .text_scale = text_scale,
            .window_open = window_open,
            .show_consistency = show_consistency,
            .show_boost = show_boost,
            .keep_history = keep_history,
            .target_consistency = target_consistency,
            .show_streak = show_streak,
            .stream_files = stream_files};
}

void Halvaren::RegisterConsoleVariables() {
    ForEachSetting([this](SettingId id) {
        const Setting& setting = SettingOf(id);
        CVarWrapper cvar =
            cvar_manager->registerCvar(setting.name, setting.default_value, setting.description,
                                       true, setting.bounded, static_cast<float>(setting.min),
                                       setting.bounded, static_cast<float>(setting.max), true);
        cvar.addOnValueChanged(
            callback_guard.Guard([this, id, &setting](std::string, CVarWrapper changed) {
                Cache(FieldOf(id), setting, changed);
                FiguresChanged();  // the run length is a figure; the switches decide the texts
            }));
    });
}

void Halvaren::ReadConsoleVariables() {
    ForEachSetting([this](SettingId id) {
        Cache(FieldOf(id), SettingOf(id), cvar_manager->getCvar(SettingOf(id).name));
    });
}

void Halvaren::RegisterToggleCommand() {
    cvar_manager->registerNotifier("toggle_halvaren",
                                   callback_guard.Guard([this](std::vector<std::string>) {
                                       cvar_manager->getCvar(SettingOf(SettingId::kWindowOpen).name)
                                           .setValue(window_open ? 0 : 1);
                                   }),
                                   "Toggle the Halvaren window", 0);
}

void Halvaren::RegisterReportCommand() {
    cvar_manager->registerNotifier(
        "halvaren_report",
        callback_guard.Guard([this](std::vector<std::string>) { report_side.Write(); }),
        "Write the progress report, data/HalvarenReport.html, from the practice journal", 0);
}

void Halvaren::RegisterExportCommand() {
    cvar_manager->registerNotifier(
        "halvaren_export",
        callback_guard.Guard([this](std::vector<std::string>) { export_side.Write(); }),
        "Export the practice journal to a spreadsheet, data/HalvarenJournal.xlsx", 0);
}
