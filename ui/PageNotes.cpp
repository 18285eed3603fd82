/*
 * Checks the settings against the ranges of the page's controls and writes one line of text for
 * each check that fires, plus one when the plugin is off while a pack is played. PageNotes makes
 * the checks one after another and appends as it goes, so an empty vector means that none fired.
 * The helpers build text and leave the decision to PageNotes.
 */
#include "ui/PageNotes.h"

#include "text/NumberText.h"

namespace {

// The ranges of the page's controls, and the screen they place the overlay on.
constexpr std::int32_t kFewestAttempts = 1;
constexpr std::int32_t kMostAttempts = 50;
constexpr float kSmallestScale = 1.0f;
constexpr std::int32_t kScreenWidth = 1920;
constexpr std::int32_t kScreenHeight = 1080;

// The scale as the console would show it, trailing zeros dropped: "0.5", "0.25", "0.0".
std::string ScaleText(float scale) {
    std::string text;
    AppendFixed6(text, scale);
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return text;  // inf, nan
    const std::size_t last = text.find_last_not_of('0');
    // When nothing but zeros follows the point, one of them is kept: "0.000000" is cut at point +
    // 2 to "0.0", while "0.250000" is cut right after the 5.
    text.erase(last == point ? point + 2 : last + 1);
    return text;
}

std::string AttemptsNote(std::int32_t max_attempts) {
    std::string line = "Max Attempts Per Shot is ";
    AppendInt(line, max_attempts);
    // PageNotes calls this for values outside 1 to 50, so past this return the value is at least
    // 51.
    if (max_attempts < kFewestAttempts)
        return line +
               ", set in the console: below 1, every attempt starts a new run, so no run "
               "completes and no boost is counted";
    line += ", set in the console: beyond the slider's 50, a run lasts ";
    AppendCount(line, max_attempts, "attempt", "attempts");
    return line;
}

}  // namespace

std::vector<std::string> PageNotes(const PageNoteValues& values) {
    std::vector<std::string> notes;
    if (!values.plugin_enabled && values.pack_active)
        notes.push_back("Halvaren is off: tick Enable Plugin to count attempts");
    if (values.max_attempts < kFewestAttempts || values.max_attempts > kMostAttempts)
        notes.push_back(AttemptsNote(values.max_attempts));
    // The test is a negated >= because a comparison with NaN is false: text_scale < kSmallestScale
    // would let NaN through without a note.
    if (!(values.text_scale >= kSmallestScale))  // NaN too
        notes.push_back("Text Scale is " + ScaleText(values.text_scale) +
                        ", set in the console: below the slider's 1.0, the overlay is drawn "
                        "smaller than the page can set, and may be too small to see");
    if (values.text_x < 0 || values.text_x > kScreenWidth || values.text_y < 0 ||
        values.text_y > kScreenHeight) {
        std::string line = "Text Position is ";
        AppendInt(line, values.text_x);
        line += ", ";
        AppendInt(line, values.text_y);
        notes.push_back(line +
                        ", set in the console: off a 1920x1080 screen, the overlay is drawn out "
                        "of sight");
    }
    return notes;
}
