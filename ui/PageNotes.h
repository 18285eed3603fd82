#pragma once
// What the settings page says below its own widgets about what the player cannot otherwise see:
// the plugin switched off while a pack is played, and a value the console set beyond what the
// page's controls show, with what that value does. One line each; none when all is as the
// controls show it. The values themselves are never changed here.
#include <cstdint>
#include <string>
#include <vector>

struct PageNoteValues {
    bool plugin_enabled;
    bool pack_active;  // a training pack is being played
    std::int32_t max_attempts;
    std::int32_t text_x;
    std::int32_t text_y;
    float text_scale;
};

// The lines to show, in the order of the page's controls.
std::vector<std::string> PageNotes(const PageNoteValues& values);
