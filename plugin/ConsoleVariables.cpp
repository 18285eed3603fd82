// The settings live in host console variables; each has a cached copy in the plugin that
// follows the variable through its change callback. The plugin's commands are registered here too.
#include <string>

#include "Halvaren.h"
#include "plugin/Settings.h"

namespace {

// A bounded setting's variable is given back the whole value within the bounds that the plugin
// took, so that the console shows what is in force (12.5 becomes 13, 150 becomes 100). The
// change callback that follows finds the variable whole and writes nothing.
void CacheBounded(Halvaren& plugin, const Setting& setting, CVarWrapper cvar) {
    const std::int32_t value = BoundedValue(setting, cvar.getFloatValue());
    plugin.*setting.int_field = value;
    if (cvar.getStringValue() != std::to_string(value)) cvar.setValue(value);
}

// Copies the variable's value into the setting's cached field, with the getter of its kind.
void Cache(Halvaren& plugin, const Setting& setting, CVarWrapper cvar) {
    if (setting.bounded) {
        CacheBounded(plugin, setting, cvar);
        return;
    }
    switch (setting.kind) {
        case SettingKind::Bool:
            plugin.*setting.bool_field = cvar.getBoolValue();
            break;
        case SettingKind::Int:
            plugin.*setting.int_field = cvar.getIntValue();
            break;
        case SettingKind::Float:
            plugin.*setting.float_field = cvar.getFloatValue();
            break;
    }
}

}  // namespace

void Halvaren::RegisterConsoleVariables() {
    for (const Setting& setting : AllSettings()) {
        CVarWrapper cvar =
            cvar_manager->registerCvar(setting.name, setting.default_value, setting.description,
                                       true, setting.bounded, static_cast<float>(setting.min),
                                       setting.bounded, static_cast<float>(setting.max), true);
        cvar.addOnValueChanged(
            callback_guard.Guard([this, &setting](std::string, CVarWrapper changed) {
                Cache(*this, setting, changed);
                FiguresChanged();  // the run length is a figure; the switches decide the texts
            }));
    }
}

void Halvaren::ReadConsoleVariables() {
    for (const Setting& setting : AllSettings())
        Cache(*this, setting, cvar_manager->getCvar(setting.name));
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
