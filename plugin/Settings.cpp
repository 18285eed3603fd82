/*
 * Builds the settings table at compile time and hands out its rows by reference, so callers share
 * one constant copy that lives as long as the program. A SettingId doubles as the row's index,
 * which makes row order part of the contract; the build checks it by name. BoundedValue works from
 * the limits stored in the row it is given and touches no other state.
 */
#include "plugin/Settings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr Setting BoolSetting(const char* name, const char* value, const char* description) {
    return {name, value, description, SettingKind::Bool};
}
constexpr Setting IntSetting(const char* name, const char* value, const char* description) {
    return {name, value, description, SettingKind::Int};
}
// The one builder that sets `bounded`. Rows from the others keep min and max at 0, so BoundedValue
// would turn every number into 0 for them. The values are positional and must follow the member
// order of Setting.
constexpr Setting BoundedIntSetting(const char* name, const char* value, const char* description,
                                    std::int32_t min, std::int32_t max) {
    return {name, value, description, SettingKind::Int, true, min, max};
}
constexpr Setting FloatSetting(const char* name, const char* value, const char* description) {
    return {name, value, description, SettingKind::Float};
}

// In the order of registration.
constexpr std::array<Setting, static_cast<std::size_t>(SettingId::kCount)> kSettings = {
    BoolSetting("hv_plugin_enabled", "0", "Enable/Disable the Halvaren plugin"),
    IntSetting("hv_max_attempts", "10", "Max attempts per shot for consistency tracking"),
    IntSetting("hv_text_x", "100", "X position of the stats text"),
    IntSetting("hv_text_y", "200", "Y position of the stats text"),
    FloatSetting("hv_text_scale", "2.0", "Scale of the stats text"),
    BoolSetting("hv_window_open", "0", "Show/Hide the in-game stats window"),
    BoolSetting("hv_show_consistency", "1", "Show core consistency stats (attempts/successes)"),
    BoolSetting("hv_show_boost", "0", "Show boost usage stats"),
    BoolSetting("hv_keep_history", "1",
                "Keep a practice journal of every outcome (data/Halvaren.history.csv)"),
    BoundedIntSetting("hv_target_consistency", "0",
                      "Target consistency in whole percent (0 to 100) for a completed run; 0 "
                      "turns the target off",
                      0, 100),
    BoolSetting("hv_show_streak", "0", "Show the goal streak in the overlay"),
    BoolSetting("hv_stream_files", "0",
                "Write the overlay's figures to text files for streaming software"),
};

// The string_view parameter makes == compare characters; two const char* would compare addresses.
constexpr bool NamedAt(SettingId id, std::string_view name) {
    return kSettings[static_cast<std::size_t>(id)].name == name;
}
// Swapping two rows stops the build here. A new id needs its own line, since a row left out of
// this list goes unchecked.
static_assert(NamedAt(SettingId::kPluginEnabled, "hv_plugin_enabled") &&
                  NamedAt(SettingId::kMaxAttempts, "hv_max_attempts") &&
                  NamedAt(SettingId::kTextX, "hv_text_x") &&
                  NamedAt(SettingId::kTextY, "hv_text_y") &&
                  NamedAt(SettingId::kTextScale, "hv_text_scale") &&
                  NamedAt(SettingId::kWindowOpen, "hv_window_open") &&
                  NamedAt(SettingId::kShowConsistency, "hv_show_consistency") &&
                  NamedAt(SettingId::kShowBoost, "hv_show_boost") &&
                  NamedAt(SettingId::kKeepHistory, "hv_keep_history") &&
                  NamedAt(SettingId::kTargetConsistency, "hv_target_consistency") &&
                  NamedAt(SettingId::kShowStreak, "hv_show_streak") &&
                  NamedAt(SettingId::kStreamFiles, "hv_stream_files"),
              "SettingId names each row of the table");

}  // namespace

const std::array<Setting, static_cast<std::size_t>(SettingId::kCount)>& AllSettings() {
    return kSettings;
}

// The index is unchecked: kCount would read one past the last row.
const Setting& SettingOf(SettingId id) {
    return kSettings[static_cast<std::size_t>(id)];
}

// With bounds 0 to 100, 49.6 gives 50, 150 gives 100 and -3 gives 0.
std::int32_t BoundedValue(const Setting& setting, float number) {
    // NaN fails every comparison, so clamp would pass it through to lround, which has no defined
    // value for it.
    if (std::isnan(number)) return setting.min;
    // Clamped before rounding, so infinities and huge numbers become a bound that fits the
    // integer.
    const float within =
        std::clamp(number, static_cast<float>(setting.min), static_cast<float>(setting.max));
    return static_cast<std::int32_t>(std::lround(within));
}
