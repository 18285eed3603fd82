#pragma once
// The plugin's settings: one table of the console variables that keep them. Registration,
// read-back, the toggle command and the settings page all take names from here; the plugin maps
// each to the field that caches it (its FieldOf, plugin/ConsoleVariables.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

enum class SettingKind { Bool, Int, Float };

// Where a setting's cached value lives: a field of the type its kind names, in the kind's order.
using SettingField = std::variant<bool*, std::int32_t*, float*>;

struct Setting {
    const char* name;           // the console variable
    const char* default_value;  // as the host first registers it
    const char* description;    // shown by the host's console
    SettingKind kind;
    // An integer setting with bounds takes whole values from `min` to `max` only: registered so
    // with the host, and kept so by the plugin whatever the host stores.
    bool bounded = false;
    std::int32_t min = 0;
    std::int32_t max = 0;
};

// In the order of registration.
enum class SettingId : std::size_t {
    kPluginEnabled,
    kMaxAttempts,
    kTextX,
    kTextY,
    kTextScale,
    kWindowOpen,
    kShowConsistency,
    kShowBoost,
    kKeepHistory,
    kTargetConsistency,
    kShowStreak,
    kStreamFiles,
    kCount,
};

// The cached settings as one value, in the order of registration: a snapshot the plugin makes of
// its fields on demand (its CurrentSettings) for what it hands the overlay and the stream files.
// The plugin keeps them as fields of their own: the first eight stand in the plugin object's
// fixed layout, among fields of other concerns.
struct Settings {
    bool plugin_enabled;
    std::int32_t max_attempts;  // the length of a run
    std::int32_t text_x;
    std::int32_t text_y;
    float text_scale;
    bool window_open;  // the overlay is shown
    bool show_consistency;
    bool show_boost;
    bool keep_history;
    std::int32_t target_consistency;  // in percent; 0: no target
    bool show_streak;
    bool stream_files;
};

const std::array<Setting, static_cast<std::size_t>(SettingId::kCount)>& AllSettings();
const Setting& SettingOf(SettingId id);

// A bounded setting's value from its variable's number: the nearest whole value within the bounds.
std::int32_t BoundedValue(const Setting& setting, float number);
