// The page's additions after its own widgets: a line for each thing the player cannot otherwise
// see (the plugin off while a pack is played, a console value beyond what the controls show),
// and the values left exactly as the console set them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "sandbox/host/SettingsWindow.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/UiFakes.h"

namespace ui_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Each case puts a fresh plugin into one state, shows the settings page once and compares the
// notes on it with the expected text. The state is written straight into the plugin's fields
// through Internals, so no page control has a part in it. NoteLines cuts the notes out of the
// page, and one loop takes every row through the same steps: set, snapshot, show, compare. Fields
// that a case leaves alone keep their starting values, and some expected lines quote those values.
const char* const kSeparator = "--------------------------------";

// The lines between the separator that ends the page's own widgets and the streak's switch.
std::vector<std::string> NoteLines(const std::vector<std::string>& page) {
    const auto streak = std::find_if(page.begin(), page.end(), [](const std::string& line) {
        return line.ends_with("] Show Goal Streak");
    });
    // Walks back from the switch to the nearest separator, so separators further up the page do
    // not matter. The separator itself is left out, and the result is empty when the switch
    // follows it directly.
    auto from = streak;
    while (from != page.begin() && *(from - 1) != kSeparator) --from;
    return {from, streak};
}

struct NoteCase {
    const char* name;
    std::function<void(Halvaren&)> set;  // as the console's change callbacks leave the fields
    // The full expected notes in page order; an empty list means that no note may appear.
    std::vector<std::string> lines;
};

TEST(PageNotes, EachValueThePageCannotShowHasItsLine) {
    // Cases that do not call this rely on the plugin starting switched off.
    const auto enabled = [](Halvaren& p) { Internals(p).plugin_enabled = true; };
    const NoteCase cases[] = {
        {"the plugin off while a pack is played",
         [](Halvaren& p) { Internals(p).active_pack = "Aerials"; },
         {"Halvaren is off: tick Enable Plugin to count attempts"}},
        {"the plugin off with no pack", [](Halvaren&) {}, {}},
        {"max attempts 0",
         [&](Halvaren& p) {
             enabled(p);
             Internals(p).max_attempts = 0;
         },
         {"Max Attempts Per Shot is 0, set in the console: below 1, every attempt starts a new "
          "run, so no run completes and no boost is counted"}},
        {"max attempts -3",
         [&](Halvaren& p) {
             enabled(p);
             Internals(p).max_attempts = -3;
         },
         {"Max Attempts Per Shot is -3, set in the console: below 1, every attempt starts a new "
          "run, so no run completes and no boost is counted"}},
        {"max attempts 51",
         [&](Halvaren& p) {
             enabled(p);
             Internals(p).max_attempts = 51;
         },
         {"Max Attempts Per Shot is 51, set in the console: beyond the slider's 50, a run lasts "
          "51 attempts"}},
        {"scale 0.5",
         [&](Halvaren& p) {
             enabled(p);
             Internals(p).text_scale = 0.5f;
         },
         {"Text Scale is 0.5, set in the console: below the slider's 1.0, the overlay is drawn "
          "smaller than the page can set, and may be too small to see"}},
        {"scale not a number",
         [&](Halvaren& p) {
             enabled(p);
             // NaN compares false with every number, so a plain "less than 1.0" test would let it
             // through without a line. This case holds the page to treating it like a scale that
             // is too small.
             Internals(p).text_scale = std::numeric_limits<float>::quiet_NaN();
         },
         {"Text Scale is nan, set in the console: below the slider's 1.0, the overlay is drawn "
          "smaller than the page can set, and may be too small to see"}},
        {"x 5000",
         [&](Halvaren& p) {
             enabled(p);
             // Only x is set: the 200 in the expected line is the y the plugin starts with, just
             // as the 100 in the next case is its starting x. Changing those defaults changes
             // these texts.
             Internals(p).text_x = 5000;
         },
         {"Text Position is 5000, 200, set in the console: off a 1920x1080 screen, the overlay "
          "is drawn out of sight"}},
        {"y -1",
         [&](Halvaren& p) {
             enabled(p);
             Internals(p).text_y = -1;
         },
         {"Text Position is 100, -1, set in the console: off a 1920x1080 screen, the overlay is "
          "drawn out of sight"}},
        {"every value at the edge of its control",
         [&](Halvaren& p) {
             // A pack is active here, so enabling the plugin is what keeps the off note away. The
             // limits count as within range: 50 attempts gives no line, while 51 in the case above
             // does.
             enabled(p);
             Internals(p).active_pack = "Aerials";
             Internals(p).max_attempts = 50;
             Internals(p).text_scale = 1.0f;
             Internals(p).text_x = 1920;
             Internals(p).text_y = 1080;
         },
         {}},
        {"off, with every value beyond its control, one line each in the controls' order",
         [](Halvaren& p) {
             // The plugin stays off, so all four notes are due at once. Both coordinates are out
             // of range, yet they share one line.
             Internals(p).active_pack = "Aerials";
             Internals(p).max_attempts = 0;
             Internals(p).text_scale = 0.25f;
             Internals(p).text_x = -10;
             Internals(p).text_y = 4000;
         },
         {"Halvaren is off: tick Enable Plugin to count attempts",
          "Max Attempts Per Shot is 0, set in the console: below 1, every attempt starts a new "
          "run, so no run completes and no boost is counted",
          "Text Scale is 0.25, set in the console: below the slider's 1.0, the overlay is drawn "
          "smaller than the page can set, and may be too small to see",
          "Text Position is -10, 4000, set in the console: off a 1920x1080 screen, the overlay "
          "is drawn out of sight"}},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so no field or recorded console write carries over from the
        // case before.
        FakeHostedPlugin host;
        Halvaren& plugin = host.plugin;
        c.set(plugin);
        // Compared as text because a NaN scale is not equal to itself as a float, while its
        // printed form is.
        const auto values = [&plugin] {
            return std::vector<std::string>{std::to_string(Internals(plugin).max_attempts),
                                            std::to_string(Internals(plugin).text_x),
                                            std::to_string(Internals(plugin).text_y),
                                            std::to_string(Internals(plugin).text_scale)};
        };
        const std::vector<std::string> before = values();
        sandbox::SettingsWindow window;
        // The match is exact in count, order and wording, so an extra note fails the case too.
        EXPECT_THAT(NoteLines(window.Show(plugin)), ElementsAreArray(c.lines));
        // Shown, never changed: the values stay as the console set them.
        EXPECT_EQ(values(), before);
        // Writing the same value back would pass the comparison above, but it would show up here.
        EXPECT_THAT(host.console->writes, IsEmpty());
    }
}

}  // namespace
}  // namespace ui_test
