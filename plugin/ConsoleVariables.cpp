// The settings live in host console variables; each has a cached copy in the plugin that
// follows the variable through its change callback.
#include <array>

#include "Halvaren.h"

namespace {

enum class Kind { Bool, Int, Float };

struct Setting {
    const char* name;
    const char* default_value;
    const char* description;
    Kind kind;
    // Exactly one of these points at the cached field, according to kind.
    bool Halvaren::*bool_field;
    std::int32_t Halvaren::*int_field;
    float Halvaren::*float_field;
};

constexpr Setting BoolSetting(const char* name, const char* value, const char* description,
                              bool Halvaren::*field) {
    return {name, value, description, Kind::Bool, field, nullptr, nullptr};
}
constexpr Setting IntSetting(const char* name, const char* value, const char* description,
                             std::int32_t Halvaren::*field) {
    return {name, value, description, Kind::Int, nullptr, field, nullptr};
}
constexpr Setting FloatSetting(const char* name, const char* value, const char* description,
                               float Halvaren::*field) {
    return {name, value, description, Kind::Float, nullptr, nullptr, field};
}

// In the order of registration.
const std::array<Setting, 9> kSettings = {
    BoolSetting("hv_plugin_enabled", "0", "Enable/Disable the Halvaren plugin",
                &Halvaren::plugin_enabled),
    IntSetting("hv_max_attempts", "10", "Max attempts per shot for consistency tracking",
               &Halvaren::max_attempts),
    IntSetting("hv_text_x", "100", "X position of the stats text", &Halvaren::text_x),
    IntSetting("hv_text_y", "200", "Y position of the stats text", &Halvaren::text_y),
    FloatSetting("hv_text_scale", "2.0", "Scale of the stats text", &Halvaren::text_scale),
    BoolSetting("hv_window_open", "0", "Show/Hide the in-game stats window",
                &Halvaren::window_open),
    BoolSetting("hv_show_consistency", "1", "Show core consistency stats (attempts/successes)",
                &Halvaren::show_consistency),
    BoolSetting("hv_show_boost", "0", "Show boost usage stats", &Halvaren::show_boost),
    BoolSetting("hv_keep_history", "1",
                "Keep a practice journal of every outcome (data/Halvaren.history.csv)",
                &Halvaren::keep_history),
};

// Copies the variable's value into the setting's cached field, with the getter of its kind.
void Cache(Halvaren& plugin, const Setting& setting, CVarWrapper cvar) {
    switch (setting.kind) {
        case Kind::Bool:
            plugin.*setting.bool_field = cvar.getBoolValue();
            break;
        case Kind::Int:
            plugin.*setting.int_field = cvar.getIntValue();
            break;
        case Kind::Float:
            plugin.*setting.float_field = cvar.getFloatValue();
            break;
    }
}

}  // namespace

void Halvaren::RegisterConsoleVariables() {
    for (const Setting& setting : kSettings) {
        CVarWrapper cvar =
            cvar_manager->registerCvar(setting.name, setting.default_value, setting.description,
                                       true, false, 0.0f, false, 0.0f, true);
        cvar.addOnValueChanged(
            callback_guard.Guard([this, &setting](std::string, CVarWrapper changed) {
                Cache(*this, setting, changed);
            }));
    }
}

void Halvaren::ReadConsoleVariables() {
    for (const Setting& setting : kSettings)
        Cache(*this, setting, cvar_manager->getCvar(setting.name));
}

void Halvaren::RegisterToggleCommand() {
    cvar_manager->registerNotifier(
        "toggle_halvaren", callback_guard.Guard([this](std::vector<std::string>) {
            cvar_manager->getCvar("hv_window_open").setValue(window_open ? 0 : 1);
        }),
        "Toggle the Halvaren window", 0);
}
