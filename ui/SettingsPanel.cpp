/*
 * Draws the settings page with Dear ImGui, from top to bottom, anew on each call of
 * DrawSettingsPage. The widgets edit the page's cached settings through pointers, and a change is
 * then passed on to the host's console variables. The buttons run the page's callbacks, while the
 * table, guidance, charts and session figures only read the data the page carries. The order of
 * the calls is the layout, and it also means that a setting changed near the top is already in
 * force for what is drawn below it in the same frame.
 */
#include "ui/SettingsPanel.h"

#include <imgui.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "stats/ShotNumber.h"
#include "text/NumberText.h"
#include "ui/DerivedFigures.h"
#include "ui/PageNotes.h"
#include "ui/PracticeGuidance.h"

namespace {

constexpr std::size_t kShotsToPractise = 3;  // lines under "Practise next:"
// The text DrawConsistencyChart shows below this limit speaks of the "second complete run", so the
// two must change together.
constexpr std::size_t kRunsForAChart = 2;
// Serves both as the upper end of the plot's scale and as the divisor that places the target line.
// One constant for both keeps the line at the height of the runs that reach the target.
constexpr float kChartTop = 100.0f;  // percent
constexpr float kChartHeight = 40.0f;
constexpr ImU32 kTargetLineColour = IM_COL32(255, 190, 60, 255);  // apart from the plot's own
constexpr float kTargetLineThickness = 1.5f;

// The host keeps the setting; the widget has already changed the cached copy in place.
void StoreSetting(CVarManagerWrapper* console, const char* variable, int value) {
    // Without a console the change stays in the cached copy alone. The same holds when the host
    // does not know the variable, since a null wrapper is never written to.
    if (!console) return;
    CVarWrapper cvar = console->getCvar(variable);
    if (!cvar.IsNull()) cvar.setValue(value);
}
void StoreSetting(CVarManagerWrapper* console, const char* variable, float value) {
    if (!console) return;
    CVarWrapper cvar = console->getCvar(variable);
    if (!cvar.IsNull()) cvar.setValue(value);
}

// Checkbox returns true only in the frame of the click, so the host is written once per change and
// not on every draw. A bool is stored as 1 or 0 through the int overload.
void SettingCheckbox(CVarManagerWrapper* console, const char* label,
                     const PageSetting<bool>& setting) {
    bool& field = *setting.field;
    if (ImGui::Checkbox(label, &field)) StoreSetting(console, setting.variable, field ? 1 : 0);
}
// SliderInt returns true in each frame in which the value changes, so the host follows a drag as
// it happens and does not wait for the mouse to be released.
void SettingSlider(CVarManagerWrapper* console, const char* label,
                   const PageSetting<std::int32_t>& setting, int min, int max) {
    std::int32_t& field = *setting.field;
    if (ImGui::SliderInt(label, &field, min, max, "%d"))
        StoreSetting(console, setting.variable, field);
}

// The order here must match the order of the cells in DrawShotTableRow. The column count follows
// this array by itself, but the row's cells do not: a new header needs a new cell followed by
// NextColumn, or every later cell shifts.
const char* const kHeaders[] = {
    "Shot #",
    "Success/Best",
    "Attempts/Best",
    "Consistency",
    "Avg Boost (All)",
    "Avg Boost (Success/Best)",
    "Min Boost (Curr/Best)",
};
constexpr int kColumns = static_cast<int>(std::size(kHeaders));

// Equal columns cut the longest headers in a window of ordinary width: the first time a window
// shows the table, each column gets its header's width and an equal share of what is left. From
// then on the widths are Dear ImGui's, kept as the player drags the borders.
void FitColumnsOnce() {
    // This storage belongs to the current window, so the flag is kept per window and lasts from
    // frame to frame.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID fitted = ImGui::GetID("session_stats_table_fitted");
    if (storage->GetBool(fitted)) return;
    storage->SetBool(fitted, true);
    const float padding = 2.0f * ImGui::GetStyle().ItemSpacing.x;
    float widths[kColumns];
    float needed = 0.0f;
    for (int i = 0; i < kColumns; ++i) {
        widths[i] = ImGui::CalcTextSize(kHeaders[i]).x + padding;
        needed += widths[i];
    }
    // The offset of the column one past the last is the table's right edge, so the difference is
    // the width of the whole table.
    const float total = ImGui::GetColumnOffset(kColumns) - ImGui::GetColumnOffset(0);
    // With headers needing 560 in a table 700 wide, each of the 7 columns gains 140 / 7 = 20. In a
    // table 500 wide the difference is negative and max makes the share 0, so the columns keep
    // their headers' widths and the last one takes the shortage.
    const float share = std::max(0.0f, total - needed) / static_cast<float>(kColumns);
    // The last column takes what its left border leaves.
    for (int i = 0; i + 1 < kColumns; ++i) ImGui::SetColumnWidth(i, widths[i] + share);
}

// Must run with the columns already open. The NextColumn after the last header wraps back to the
// first column, which is where the rows then start.
void DrawShotTableHeader() {
    for (const char* header : kHeaders) {
        ImGui::TextUnformatted(header);
        ImGui::NextColumn();
    }
    ImGui::Separator();
}

// Writes one cell per header and calls NextColumn after each, the last included, so that the next
// row begins in the first column again.
void DrawShotTableRow(std::int32_t shot, const ShotStats& s) {
    const DerivedFigures f = ComputeDerivedFigures(s);
    ImGui::Text("%lld", static_cast<long long>(ShotNumber(shot)));
    ImGui::NextColumn();
    ImGui::Text("%d/%d", s.successes, s.lifetime_best_successes);
    ImGui::NextColumn();
    ImGui::Text("%d/%d", s.attempts, s.lifetime_attempts_at_best);
    ImGui::NextColumn();
    ImGui::Text("%.1f%%/%.1f%%", f.current_consistency, f.best_consistency);
    ImGui::NextColumn();
    ImGui::Text("%.1f", f.average_boost);
    ImGui::NextColumn();
    ImGui::Text("%.1f/%.1f", f.average_success_boost, f.best_average_boost);
    ImGui::NextColumn();
    ImGui::Text("%.1f/%.1f", f.least_boost, f.best_least_boost);
    ImGui::NextColumn();
}

// An empty table returns before any column is opened, so the widths are first fitted when there
// are rows to show. FitColumnsOnce has to come after Columns, because it reads and sets the
// offsets of the open column set.
void DrawShotTable(const ShotTable& table) {
    if (table.empty()) {
        ImGui::Text("Load a training pack to see shot list.");
        return;
    }
    ImGui::Columns(kColumns, "session_stats_table", true);
    FitColumnsOnce();
    DrawShotTableHeader();
    for (const auto& [shot, stats] : table) DrawShotTableRow(shot, stats);
    // Back to a single column. Without this the widgets drawn after the table would land in its
    // columns.
    ImGui::Columns(1);
}

// "Target: 50%, met by the last run of 2 of 3 shots"
std::string TargetReachText(std::int32_t target_consistency, std::size_t met, std::size_t shots) {
    std::string text = "Target: ";
    AppendInt(text, target_consistency);
    text += "%, met by the last run of ";
    AppendInt(text, static_cast<std::int64_t>(met));
    text += " of ";
    AppendCount(text, static_cast<std::int64_t>(shots), "shot", "shots");
    return text;
}

// The target's reach and the shots to practise next, for a pack with shots.
void DrawGuidance(const ShotTable& pack_shots, const ProgressTrends& trends,
                  std::int32_t target_consistency) {
    if (pack_shots.empty()) return;
    if (target_consistency > 0) {
        const std::size_t met = ShotsMeetingTarget(pack_shots, trends, target_consistency);
        // Unformatted because the text holds a percent sign, which ImGui::Text would take for the
        // start of a conversion.
        ImGui::TextUnformatted(TargetReachText(target_consistency, met, pack_shots.size()).c_str());
    }
    ImGui::Text("Practise next:");
    for (const ShotToPractise& shot : ShotsToPractise(pack_shots, trends, kShotsToPractise)) {
        const long long number = static_cast<long long>(ShotNumber(shot.shot_index));
        // The mean is shown only for a shot with a complete run; the others get a line without a
        // figure.
        if (shot.completed)
            ImGui::Text("Shot %lld: mean of last 10 %.1f%%", number, shot.mean_of_last_ten);
        else
            ImGui::Text("Shot %lld: no complete run yet", number);
    }
}

// The runs' consistency as a line from 0 to 100%, and the target as a line across, so that the
// gap shows at a glance. One run makes no line, so the chart waits for the second.
void DrawConsistencyChart(std::int32_t shot, const std::vector<float>& consistencies,
                          std::int32_t target_consistency) {
    if (consistencies.size() < kRunsForAChart) {
        ImGui::Text("The chart of its runs appears after the second complete run.");
        return;
    }
    // Every chart has the same label, so the shot's index is pushed to keep their ImGui IDs apart.
    ImGui::PushID(shot);
    // The fixed bounds of 0 and 100 keep the charts comparable from shot to shot; otherwise each
    // would be scaled to its own lowest and highest run.
    ImGui::PlotLines("##consistency", consistencies.data(), static_cast<int>(consistencies.size()),
                     0, nullptr, 0.0f, kChartTop, ImVec2(0.0f, kChartHeight));
    ImGui::PopID();
    if (target_consistency <= 0) return;
    // The plot's own area, inside the frame's padding, as the plot scales it.
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // GetItemRectMin and GetItemRectMax refer to the last item drawn, so no widget may come
    // between the plot and these lines.
    const ImVec2 min(ImGui::GetItemRectMin().x + padding.x, ImGui::GetItemRectMin().y + padding.y);
    const ImVec2 max(ImGui::GetItemRectMax().x - padding.x, ImGui::GetItemRectMax().y - padding.y);
    // Screen y grows downwards, so the height is taken off the bottom edge. With a vertical
    // padding of 3 the inner height is 40 - 6 = 34, and a target of 50 lies 17 above the bottom; a
    // target of 100 lies on the top edge.
    const float y = max.y - (max.y - min.y) * static_cast<float>(target_consistency) / kChartTop;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, y), ImVec2(max.x, y), kTargetLineColour,
                                        kTargetLineThickness);
}

// Each shot with complete runs: its figures, then the chart of its runs.
void DrawShotProgress(const ProgressTrends& trends, bool reading, std::int32_t target_consistency) {
    if (reading) {  // the writer is still reading the journal
        ImGui::Text("Reading the practice journal...");
        return;
    }
    // Stays false when there are no shots, or when none has a complete run. One of the two
    // messages at the end then explains the empty space, depending on whether the trends have a
    // pack.
    bool any = false;
    for (const auto& [shot, progress] : trends.shots()) {
        if (progress.consistencies.empty()) continue;
        any = true;
        const ProgressSummary summary = SummarizeProgress(progress);
        ImGui::Text(
            "Shot %lld: runs %lld, last %.1f%%, mean of last 10 %.1f%%, best %.1f%%, streak %d "
            "(best %d)",
            static_cast<long long>(ShotNumber(shot)), static_cast<long long>(summary.runs),
            summary.last, summary.mean_of_last_ten, summary.best, progress.streak,
            progress.best_streak);
        DrawConsistencyChart(shot, progress.consistencies, target_consistency);
    }
    if (any) return;
    if (trends.pack().empty())
        ImGui::Text("Load a training pack to see its progress.");
    else
        ImGui::Text("No complete runs in the practice journal yet.");
}

// The active pack's figures since the last session summary.
void DrawThisSession(const SessionSummary& summary, const std::string& active_pack) {
    if (active_pack.empty()) return;
    // Find gives null for a pack without figures in this session; a default PackSession then
    // stands in, so the line is still drawn.
    const PackSession* played = summary.Find(active_pack);
    ImGui::Text("This session:");
    ImGui::TextUnformatted(SessionFiguresText(played ? *played : PackSession{}).c_str());
}

// What the page's own widgets cannot show, and the undo of the last lifetime reset while it can
// be undone.
void DrawNotesAndUndo(const SettingsPage& page) {
    // Gathered afresh on each draw from the cached settings, so a note follows its slider at once.
    const std::vector<std::string> notes = PageNotes({
        .plugin_enabled = *page.plugin_enabled.field,
        .pack_active = !page.active_pack.empty(),
        .max_attempts = *page.max_attempts.field,
        .text_x = *page.text_x.field,
        .text_y = *page.text_y.field,
        .text_scale = *page.text_scale.field,
    });
    for (const std::string& note : notes) ImGui::TextUnformatted(note.c_str());
    // The order of the conditions matters: the callback is called only if it is set, and the
    // button is drawn only if the callback reports that there is a reset to undo.
    if (page.reset_undoable && page.reset_undoable() &&
        ImGui::Button("Undo Last Lifetime Reset", ImVec2(0, 0)))
        page.undo_reset();
}

void SpacedSeparator() {
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

}  // namespace

void DrawSettingsPage(const SettingsPage& page) {
    CVarManagerWrapper* console = page.console;
    SettingCheckbox(console, "Enable Plugin", page.plugin_enabled);
    ImGui::Spacing();
    SettingSlider(console, "Max Attempts Per Shot", page.max_attempts, 1, 50);
    ImGui::Spacing();

    ImGui::Text("Display Settings:");
    SettingSlider(console, "Text X Position", page.text_x, 0, 1920);
    SettingSlider(console, "Text Y Position", page.text_y, 0, 1080);
    // Written out here because SettingSlider takes only whole-number settings.
    if (ImGui::SliderFloat("Text Scale", page.text_scale.field, 1.0f, 10.0f, "%.3f"))
        StoreSetting(console, page.text_scale.variable, *page.text_scale.field);
    SpacedSeparator();

    SettingCheckbox(console, "Show In-Game Stats", page.window_open);
    SettingCheckbox(console, "Show Consistency Stats", page.show_consistency);
    SettingCheckbox(console, "Show Boost Stats", page.show_boost);
    ImGui::SameLine();
    if (ImGui::Button("Reset Current Session Stats", ImVec2(0, 0))) page.reset_session();
    ImGui::SameLine();
    if (ImGui::Button("Reset Lifetime Stats", ImVec2(0, 0))) page.reset_lifetime();
    ImGui::Spacing();
    if (ImGui::Button("Manually Save Lifetime Stats", ImVec2(0, 0))) page.save();
    SpacedSeparator();

    ImGui::Text("Overall Session Stats:");
    // The pack's name is passed as an argument and not as the format, so a percent sign in it is
    // printed as it stands.
    ImGui::Text("Active Pack: %s", page.active_pack.empty() ? "None" : page.active_pack.c_str());
    DrawShotTable(page.session_table);
    SpacedSeparator();

    DrawNotesAndUndo(page);
    SettingCheckbox(console, "Show Goal Streak", page.show_streak);
    SettingCheckbox(console, "Keep Practice Journal", page.keep_history);
    SettingSlider(console, "Target Consistency %", page.target_consistency, 0, 100);
    if (ImGui::Button("Write Progress Report", ImVec2(0, 0))) page.write_report();
    ImGui::SameLine();
    if (ImGui::Button("Open Progress Report", ImVec2(0, 0))) page.open_report();
    ImGui::SameLine();
    if (ImGui::Button("Export to Spreadsheet", ImVec2(0, 0))) page.export_spreadsheet();
    SettingCheckbox(console, "Write Stream Files", page.stream_files);
    ImGui::Text("Progress:");
    // Read after its slider has been drawn, so the guidance and the charts both use the value the
    // player has just set. At 0 the target's sentence and its line are left out.
    const std::int32_t target = *page.target_consistency.field;
    DrawGuidance(page.session_table, page.trends, target);
    DrawShotProgress(page.trends, page.reading_journal, target);
    DrawThisSession(page.summary, page.active_pack);
}
