/*
 * Draws the plugin's settings page in a sandbox window and compares the lines it shows, the cached
 * settings and the recorded console writes with what is expected. A test typically puts state into
 * the plugin through Internals(), then calls Show, Click or Drag on the fixture, which pass that
 * plugin on to the window. A page comes back as a list of text lines, one per row, with check
 * boxes as "[x]" or "[ ]", buttons as "[ label ]" and sliders as "{ value } label". TableLines and
 * ProgressLines cut the shot table and the progress section out of it. The layout tests read Dear
 * ImGui's own state instead, and make the window's context current before they do.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>

#include "sandbox/host/SettingsWindow.h"
#include "sandbox/view/WindowLayout.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/UiFakes.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const char* const kSeparator = "--------------------------------";

// The page as the host shows it: a real Dear ImGui context, the plugin's cached settings at
// their initial values, a console that records what the page writes.
struct PanelFixture : ::testing::Test {
    // Declared before the reference below, which binds to its member; members are initialised in
    // declaration order.
    FakeHostedPlugin host;
    Halvaren& plugin = host.plugin;
    sandbox::SettingsWindow window;

    std::vector<std::string> Show() { return window.Show(plugin); }
    bool Click(const std::string& label) { return window.Click(plugin, label); }
    bool Drag(const std::string& label, float from, float to) {
        return window.Drag(plugin, label, from, to);
    }
    // The lines after "Active Pack: ...": the table or the load message, up to the separator
    // that ends the page's own widgets.
    std::vector<std::string> TableLines(const std::vector<std::string>& page) {
        // With no such line, `from` is the end, the next search returns the end too, and the
        // result is empty.
        auto from = std::find_if(page.begin(), page.end(), [](const std::string& line) {
            return line.starts_with("Active Pack: ");
        });
        // Matched from the bracket on, so the check box is found whether it is ticked or not. The
        // loop below then steps back until the line before `to` is a separator. Going backwards
        // matters: the table has a separator of its own under its header, and a forward search
        // would stop there.
        auto to = std::find_if(from, page.end(), [](const std::string& line) {
            return line.ends_with("] Show Goal Streak");
        });
        while (to != from && to != page.end() && *(to - 1) != kSeparator) --to;
        if (from == page.end() || to == page.end() || to == from) return {};
        return {from + 1, to - 1};
    }
    // The lines from "Progress:" on.
    std::vector<std::string> ProgressLines(const std::vector<std::string>& page) {
        // Empty when the page has no such line, since find then returns the end.
        return {std::find(page.begin(), page.end(), "Progress:"), page.end()};
    }
};

// The seven column headers share one row, so they come back as one line joined by spaces.
const char* const kTableHeader =
    "Shot # Success/Best Attempts/Best Consistency Avg Boost (All) Avg Boost (Success/Best) "
    "Min Boost (Curr/Best)";

// Pins the order of the whole page and the initial settings. Other tests address lines by their
// position here, such as 7 for "Show In-Game Stats" and 13 for the active pack, so a widget added
// or moved above them means changing those indices too.
TEST_F(PanelFixture, PageWithoutPack) {
    EXPECT_THAT(Show(), ElementsAre("[ ] Enable Plugin",  //
                                    "{ 10 } Max Attempts Per Shot",
                                    "Display Settings:",  //
                                    "{ 100 } Text X Position",
                                    "{ 200 } Text Y Position",  //
                                    "{ 2.000 } Text Scale",     //
                                    kSeparator,                 //
                                    "[ ] Show In-Game Stats",   //
                                    "[x] Show Consistency Stats",
                                    "[ ] Show Boost Stats [ Reset Current Session Stats ] "
                                    "[ Reset Lifetime Stats ]",
                                    "[ Manually Save Lifetime Stats ]",  //
                                    kSeparator,                          //
                                    "Overall Session Stats:",            //
                                    "Active Pack: None",
                                    "Load a training pack to see shot list.",  //
                                    kSeparator,                                //
                                    "[ ] Show Goal Streak",                    //
                                    "[x] Keep Practice Journal",               //
                                    "{ 0 } Target Consistency %",              //
                                    "[ Write Progress Report ] [ Open Progress Report ] "
                                    "[ Export to Spreadsheet ]",
                                    "[ ] Write Stream Files",  //
                                    "Progress:",               //
                                    "Load a training pack to see its progress."));
    // Drawing the page must not write a variable by itself.
    EXPECT_THAT(host.console->writes, IsEmpty());
}

TEST_F(PanelFixture, ActivePackLine) {
    // The last name is full of printf conversions: it has to appear literally, which fails if the
    // name is ever used as a format string. The shot table stays empty in all three cases, so the
    // load message remains even when a pack is named.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Active Pack: None"},
        {"Aerial Basics", "Active Pack: Aerial Basics"},
        {"100% %s %d %n", "Active Pack: 100% %s %d %n"},
    };
    for (const auto& [pack, line] : cases) {
        Internals(plugin).active_pack = pack;
        EXPECT_THAT(TableLines(Show()), ElementsAre("Load a training pack to see shot list."));
        EXPECT_EQ(window.LastShown().at(13), line);
    }
}

// Rows are numbered by map key plus one, not by position: keys 0, 1 and 4 give shots 1, 2 and 5.
TEST_F(PanelFixture, ShotTableRowsFollowTheShotIndices) {
    ShotStats played;
    played.attempts = 4;
    played.successes = 3;
    played.total_boost = 40.0f;
    played.success_boost = 24.0f;
    played.min_boost = 5.5f;
    played.lifetime_best_successes = 8;
    played.lifetime_attempts_at_best = 10;
    played.lifetime_best_success_boost = 36.0f;
    played.lifetime_best_min_boost = 2.25f;
    ShotStats cleared;  // a loaded shot: run cleared, best kept, best least boost still unset
    // This marker stands for "no least boost yet" and must be shown as 0.0, in the current and the
    // best column alike.
    cleared.min_boost = kClearedMinBoost;
    cleared.lifetime_best_successes = 2;
    cleared.lifetime_attempts_at_best = 3;
    cleared.lifetime_best_min_boost = kClearedMinBoost;
    Internals(plugin).active_pack = "Pack";
    Internals(plugin).session_table = {{0, ShotStats()}, {1, played}, {4, cleared}};
    // Second row: 3 of 4 is 75.0% and the best run's 8 of 10 is 80.0%; average boost is 40 / 4 =
    // 10.0 over all attempts, 24 / 3 = 8.0 over successes and 36 / 8 = 4.5 for the best run. The
    // best least boost of 2.25 is exact in binary, so one decimal rounds the tie to the even
    // digit, 2.2. In the other rows a division by zero attempts or successes has to come out as
    // 0.0; the last still shows its best, 2 of 3, as 66.7%.
    EXPECT_THAT(TableLines(Show()), ElementsAre(kTableHeader, kSeparator,  //
                                                "1 0/0 0/0 0.0%/0.0% 0.0 0.0/0.0 0.0/0.0",
                                                "2 3/8 4/10 75.0%/80.0% 10.0 8.0/4.5 5.5/2.2",
                                                "5 0/2 0/3 0.0%/66.7% 0.0 0.0/0.0 0.0/0.0"));
}

TEST_F(PanelFixture, LongTableIsLoggedWhole) {
    for (std::int32_t shot = 0; shot < 200; ++shot)
        Internals(plugin).session_table[shot] = ShotStats();
    const std::vector<std::string> table = TableLines(Show());
    // 200 rows plus the header and its separator.
    ASSERT_EQ(table.size(), 202u);
    EXPECT_EQ(table.back(), "200 0/0 0/0 0.0%/0.0% 0.0 0.0/0.0 0.0/0.0");
}

TEST_F(PanelFixture, CheckboxesFlipTheirSettingAndWriteTheVariable) {
    // The member pointer lets one loop read a different setting for each row of the table below.
    struct Case {
        const char* label;
        bool Settings::*field;  // as the plugin caches it
        const char* cvar;
    };
    const Case cases[] = {
        {"Enable Plugin", &Settings::plugin_enabled, "hv_plugin_enabled"},
        {"Show In-Game Stats", &Settings::window_open, "hv_window_open"},
        {"Show Consistency Stats", &Settings::show_consistency, "hv_show_consistency"},
        {"Show Boost Stats", &Settings::show_boost, "hv_show_boost"},
        {"Keep Practice Journal", &Settings::keep_history, "hv_keep_history"},
        {"Show Goal Streak", &Settings::show_streak, "hv_show_streak"},
    };
    // Two clicks per box test both directions and leave the setting as it was found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const bool before = Internals(plugin).CurrentSettings().*c.field;
        const std::string name = c.cvar;
        // Drops what the previous box wrote, so the exact match at the end covers this box alone.
        host.console->writes.clear();
        ASSERT_TRUE(Click(c.label));
        EXPECT_EQ(Internals(plugin).CurrentSettings().*c.field, !before);
        ASSERT_TRUE(Click(c.label));
        EXPECT_EQ(Internals(plugin).CurrentSettings().*c.field, before);
        Show();  // no change reported: nothing written
        // A box that starts ticked, such as "Show Consistency Stats", writes 0 and then 1; one
        // that starts clear writes 1 and then 0.
        EXPECT_THAT(host.console->writes, ElementsAre(name + (before ? "=int 0" : "=int 1"),
                                                      name + (before ? "=int 1" : "=int 0")));
    }
}

// Shots without a complete run are to be practised first, then those with the lowest mean: shot 2,
// shot 5 at 0.0%, shot 1 at 75.0%. Shot 2 has one attempt of two, so it gets no line of run
// figures.
TEST_F(PanelFixture, ProgressShowsEachShotWithCompleteRuns) {
    Internals(plugin).active_pack = "Pack";
    Internals(plugin).session_table = {{0, ShotStats()}, {1, ShotStats()}, {4, ShotStats()}};
    ProgressTrends& trends = Internals(plugin).journal_side.trends();
    trends.Restart("Pack");
    // The arguments are the shot's index, the attempt's number, the attempts in a run and whether
    // it was a goal. The runs of 50% and 100% give the mean of 75.0%; goal, miss, goal, goal ends
    // in a streak of 2, which crosses the boundary between the runs.
    trends.Add(0, 1, 2, true);  // shot 1: 50%, then 100%
    trends.Add(0, 2, 2, false);
    trends.Add(0, 1, 2, true);
    trends.Add(0, 2, 2, true);
    trends.Add(1, 1, 2, true);   // shot 2: a run begun
    trends.Add(4, 1, 1, false);  // shot 5: 0%
    EXPECT_THAT(ProgressLines(Show()),
                ElementsAre("Progress:",  //
                            "Practise next:", "Shot 2: no complete run yet",
                            "Shot 5: mean of last 10 0.0%", "Shot 1: mean of last 10 75.0%",
                            "Shot 1: runs 2, last 100.0%, mean of last 10 75.0%, best 100.0%, "
                            "streak 2 (best 2)",
                            "Shot 5: runs 1, last 0.0%, mean of last 10 0.0%, best 0.0%, streak 0 "
                            "(best 0)",
                            "The chart of its runs appears after the second complete run.",
                            "This session:", "0 attempts, 0 goals (0.0%), 0 runs completed."));
    // The table is unchanged above it.
    EXPECT_EQ(TableLines(window.LastShown()).size(), 5u);

    // Restarting drops the runs even for the same pack name, so all three shots are back to having
    // none, listed in shot order.
    trends.Restart("Pack");
    EXPECT_THAT(ProgressLines(Show()),
                ElementsAre("Progress:", "Practise next:", "Shot 1: no complete run yet",
                            "Shot 2: no complete run yet", "Shot 5: no complete run yet",
                            "No complete runs in the practice journal yet.",
                            "This session:", "0 attempts, 0 goals (0.0%), 0 runs completed."));
    EXPECT_THAT(host.console->writes, IsEmpty());
}

TEST_F(PanelFixture, TargetAndSessionFiguresInProgress) {
    Internals(plugin).active_pack = "Pack";
    Internals(plugin).session_table = {{0, ShotStats()}, {1, ShotStats()}, {2, ShotStats()}};
    ProgressTrends& trends = Internals(plugin).journal_side.trends();
    trends.Restart("Pack");
    // Each pair is a shot index and its goals in one run, scored first: {1, 1} is a goal and then
    // a miss. Shot 1 ends with runs of 100% and 50%, shot 2 with one of 50%, and shot 3 has none.
    for (const auto& [shot, goals] : {std::pair{0, 2}, {1, 1}, {0, 1}}) {  // runs of two
        trends.Add(shot, 1, 2, goals >= 1);
        trends.Add(shot, 2, 2, goals >= 2);
    }
    // The last two arguments say whether the attempt was a goal and whether it completed a run,
    // hence 2 attempts, 1 goal and 1 run for "Pack". The outcome for "Other" must not be counted,
    // nor the attempts added to the trends above. Index 2 is reported as shot 3.
    Internals(plugin).session_summary.AddOutcome("Pack", 0, 1, true, false);
    Internals(plugin).session_summary.AddOutcome("Pack", 0, 2, false, true);
    Internals(plugin).session_summary.NoteBestRunImproved("Pack", 2);
    Internals(plugin).session_summary.AddOutcome("Other", 0, 1, true, true);
    struct Case {
        std::int32_t target;
        const char* line;  // none: no target line
    };
    // The last run decides, not the best: at 51 shot 1 fails with its 50% although an earlier run
    // reached 100%. Meeting the target exactly is enough, and shot 3, without a run, still counts
    // in the total. A target of 0 means no target.
    const Case cases[] = {
        {0, nullptr},
        {50, "Target: 50%, met by the last run of 2 of 3 shots"},
        {51, "Target: 51%, met by the last run of 0 of 3 shots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Internals(plugin).target_consistency = c.target;
        const std::vector<std::string> progress = ProgressLines(Show());
        // Guards the index and the iterator arithmetic below, which would be undefined on a
        // shorter list.
        ASSERT_GE(progress.size(), 3u);
        EXPECT_EQ(progress[1], c.line ? c.line : "Practise next:");
        EXPECT_THAT(std::vector<std::string>(progress.end() - 2, progress.end()),
                    ElementsAre("This session:",
                                "2 attempts, 1 goal (50.0%), 1 run completed. "
                                "Best run improved on shot 3."));
    }
    EXPECT_THAT(host.console->writes, IsEmpty());
}

// The total takes the singular, "1 shot", where the test above expects "3 shots".
TEST_F(PanelFixture, TargetReachAgreesWithAPackOfOneShot) {
    Internals(plugin).active_pack = "Pack";
    Internals(plugin).session_table = {{0, ShotStats()}};
    Internals(plugin).journal_side.trends().Restart("Pack");
    Internals(plugin).journal_side.trends().Add(0, 1, 1, true);
    Internals(plugin).target_consistency = 50;
    EXPECT_EQ(ProgressLines(Show()).at(1), "Target: 50%, met by the last run of 1 of 1 shot");
}

// The target's line across the chart, in its own colour: drawn from two complete runs on, and
// higher in the chart for a higher target.
TEST_F(PanelFixture, ChartShowsTheTargetAsALineAcross) {
    // The line is recognised by its colour alone, so this has to equal the colour the chart draws
    // it with.
    const ImU32 kTargetColour = IM_COL32(255, 190, 60, 255);
    // Draws a frame and returns the middle height of the target's line, or nothing if no vertex
    // has its colour.
    const auto target_line_y = [&]() -> std::optional<float> {
        Show();
        // Draw data belongs to the current context, and each window has its own.
        ImGui::SetCurrentContext(window.context());
        const ImDrawData* data = ImGui::GetDrawData();
        std::vector<float> ys;
        for (int list = 0; list < data->CmdListsCount; ++list)
            for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer)
                if (vertex.col == kTargetColour) ys.push_back(vertex.pos.y);
        if (ys.empty()) return std::nullopt;
        // The line has thickness, so its vertices lie on both sides of its centre; halfway between
        // the extremes is the centre.
        return (*std::min_element(ys.begin(), ys.end()) + *std::max_element(ys.begin(), ys.end())) /
               2.0f;
    };
    Internals(plugin).active_pack = "Pack";
    Internals(plugin).session_table = {{0, ShotStats()}};
    Internals(plugin).journal_side.trends().Restart("Pack");
    Internals(plugin).journal_side.trends().Add(0, 1, 1, true);
    Internals(plugin).target_consistency = 50;
    EXPECT_EQ(target_line_y(), std::nullopt) << "one run: no chart";
    // The second complete run brings up the chart, so the next check fails to find a line because
    // of the target of 0 and not for want of a chart.
    Internals(plugin).journal_side.trends().Add(0, 1, 1, false);
    Internals(plugin).target_consistency = 0;
    EXPECT_EQ(target_line_y(), std::nullopt) << "no target";
    Internals(plugin).target_consistency = 25;
    const std::optional<float> low = target_line_y();
    Internals(plugin).target_consistency = 75;
    const std::optional<float> high = target_line_y();
    ASSERT_TRUE(low && high);
    // Screen y grows downwards, so the higher target has the smaller y.
    EXPECT_LT(*high, *low);
    // The plot is 40 pixels tall, less its frame's padding above and below.
    const float inner = 40.0f - 2.0f * ImGui::GetStyle().FramePadding.y;
    // 25 and 75 are half of the 0 to 100 scale apart, so the lines are half the inner height
    // apart: with a padding of 3, (40 - 6) / 2 = 17 pixels. The pixel of tolerance allows for
    // rounding.
    EXPECT_NEAR(*low - *high, inner / 2.0f, 1.0f);
}

// The host's settings window in the sandbox's own window, at its default width: each column of
// the shot table is at least as wide as its header, so that no header is cut.
TEST_F(PanelFixture, HeadersWholeAtTheSettingsWindowsDefaultWidth) {
    sandbox::SettingsWindow live(static_cast<int>(sandbox::kSettingsWidth));
    Internals(plugin).active_pack = "Pack";
    for (std::int32_t shot = 0; shot < 5; ++shot)
        Internals(plugin).session_table[shot] = ShotStats();
    ASSERT_THAT(TableLines(live.Show(plugin)), testing::Contains(kTableHeader));
    ImGui::SetCurrentContext(live.context());
    // The page's window is looked up by the plugin's name; the frame drawn above has to come
    // first, as it creates the window and its columns.
    ImGuiWindow* page = ImGui::FindWindowByName(plugin.GetPluginName().c_str());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->ColumnsStorage.Size, 1);
    const ImGuiOldColumns& columns = page->ColumnsStorage[0];
    ASSERT_EQ(columns.Count, 7);
    const char* const headers[] = {"Shot #",
                                   "Success/Best",
                                   "Attempts/Best",
                                   "Consistency",
                                   "Avg Boost (All)",
                                   "Avg Boost (Success/Best)",
                                   "Min Boost (Curr/Best)"};
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float used = 0.0f;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(headers[i]);
        // Offsets are stored as fractions of the span from OffMinX to OffMaxX. ImGui keeps one
        // more entry than there are columns, so i + 1 is valid for the last one.
        const float width = (columns.Columns[i + 1].OffsetNorm - columns.Columns[i].OffsetNorm) *
                            (columns.OffMaxX - columns.OffMinX);
        EXPECT_GE(width, ImGui::CalcTextSize(headers[i]).x + spacing);
        used += width;
    }
    // Without this, columns could pass the check above by running past the window's edge.
    EXPECT_LE(used, static_cast<float>(sandbox::kSettingsWidth));
}

// At the window's default height, a pack of a few shots shows its "Progress:" line, the one right
// under the stream files' check box, without scrolling.
TEST_F(PanelFixture, ProgressInSightAtTheSettingsWindowsDefaultHeight) {
    sandbox::SettingsWindow live(static_cast<int>(sandbox::kSettingsWidth));
    Internals(plugin).active_pack = "Pack";
    for (std::int32_t shot = 0; shot < 5; ++shot)
        Internals(plugin).session_table[shot] = ShotStats();
    // Five shots, as set above, fix how far down the table pushes this box.
    const std::optional<sandbox::PageItem> box = live.Locate(plugin, "Write Stream Files");
    ASSERT_TRUE(box);
    ImGui::SetCurrentContext(live.context());
    // One text line below the box's bottom edge is where the "Progress:" line ends.
    EXPECT_LE(box->bottom + ImGui::GetTextLineHeightWithSpacing(), sandbox::kSettingsHeight);
}

TEST_F(PanelFixture, CheckboxShowsAChangeMadeThroughTheVariable) {
    // Sets the cached value directly: the box has to be drawn from it on the next frame and must
    // not write it back.
    Internals(plugin).window_open =
        true;  // as the toggle command's write reaches the cached setting
    EXPECT_EQ(Show().at(7), "[x] Show In-Game Stats");
    EXPECT_THAT(host.console->writes, IsEmpty());
}

TEST_F(PanelFixture, ButtonsActInTheFrameOfTheClick) {
    ShotStats played;
    played.attempts = 3;
    played.successes = 1;
    played.lifetime_best_successes = 1;
    played.lifetime_attempts_at_best = 3;
    Internals(plugin).active_pack = "Pack";
    Internals(plugin).session_table = {{0, played}};
    Internals(plugin).current_boost = 4.0f;

    // Clears the run but keeps the lifetime best, so the row below still reads 1 of 3, or 33.3%.
    ASSERT_TRUE(Click("Reset Current Session Stats"));
    EXPECT_THAT(host.console->lines, ElementsAre(stats_lines::kSessionReset));
    EXPECT_EQ(Internals(plugin).current_boost, 0.0f);
    // The frame of the click already shows the cleared run.
    EXPECT_EQ(TableLines(window.LastShown()).at(2), "1 0/1 0/3 0.0%/33.3% 0.0 0.0/0.0 0.0/0.0");

    // Emptied before each further click, so that the exact match sees that button's message alone.
    host.console->lines.clear();
    ASSERT_TRUE(Click("Manually Save Lifetime Stats"));
    EXPECT_THAT(host.console->lines, ElementsAre(stats_lines::kNothingToSave));

    host.console->lines.clear();
    // The table still holds its row; the missing pack name is what makes the lifetime reset
    // refuse.
    Internals(plugin).active_pack.clear();
    ASSERT_TRUE(Click("Reset Lifetime Stats"));
    EXPECT_THAT(host.console->lines, ElementsAre(stats_lines::kNoActivePack));
    EXPECT_THAT(host.console->writes, IsEmpty());
}

TEST_F(PanelFixture, ClickRefusesWhatIsNotAButtonOrCheckbox) {
    // Puts text shaped like a button on the page, so a lookup that merely searched the shown lines
    // for brackets would be fooled.
    Internals(plugin).active_pack = "[ Reset Me ]";
    const char* const labels[] = {
        "Max Attempts Per Shot",  // a slider
        "Display Settings:",      // a text
        "Show",                   // only the start of a label
        "Reset Me",               // a text that looks like a button
        "Delete Everything",      // not on the page
        "",
    };
    // A refused click must also leave the page as it was, which is compared line by line after
    // each label.
    const std::vector<std::string> before = Show();
    for (const char* label : labels) {
        EXPECT_FALSE(Click(label)) << label;
        EXPECT_EQ(Show(), before) << label;
    }
    EXPECT_THAT(host.console->writes, IsEmpty());
    EXPECT_THAT(host.console->lines, IsEmpty());
}

struct SliderCase {
    const char* label;
    const char* cvar;
    float min;
    float max;
};
// The limits are written out here as the expected values; a changed slider range has to be changed
// here as well.
const SliderCase kSliders[] = {
    {"Max Attempts Per Shot", "hv_max_attempts", 1, 50},
    {"Text X Position", "hv_text_x", 0, 1920},
    {"Text Y Position", "hv_text_y", 0, 1080},
    {"Text Scale", "hv_text_scale", 1.0f, 10.0f},
    {"Target Consistency %", "hv_target_consistency", 0, 100},
};

// Reads the cached setting behind a variable as a float, so that one comparison serves both kinds
// of slider. Names not listed fall through to the text scale, so a new slider needs its own
// branch.
float SliderValue(Halvaren& plugin, const std::string& cvar) {
    if (cvar == "hv_max_attempts") return static_cast<float>(Internals(plugin).max_attempts);
    if (cvar == "hv_text_x") return static_cast<float>(Internals(plugin).text_x);
    if (cvar == "hv_text_y") return static_cast<float>(Internals(plugin).text_y);
    if (cvar == "hv_target_consistency")
        return static_cast<float>(Internals(plugin).target_consistency);
    return Internals(plugin).text_scale;
}

// Builds the console record expected for a value: 10 for "hv_max_attempts" gives
// "hv_max_attempts=int 10", while a text scale of 2 gives "hv_text_scale=float 2.000000", with
// to_string's six decimals.
std::string Written(const std::string& cvar, float value) {
    if (cvar == "hv_text_scale") return cvar + "=float " + std::to_string(value);
    return cvar + "=int " + std::to_string(static_cast<int>(value));
}

TEST_F(PanelFixture, SlidersStayWithinTheirRanges) {
    enum class Lands { kMin, kMax, kInside };
    // Positions are fractions of the slider's width, 0 at its left end and 1 at its right; below 0
    // or above 1 the mouse has left the slider. This local type hides the fixture's method of the
    // same name, hence the `this->` in the call below.
    struct Drag {
        float from, to;
        Lands lands;
    };
    // Each drag starts from the value the previous one left. Neighbouring entries end in different
    // places, so there is a change to write each time; keep that when adding or reordering drags.
    const Drag drags[] = {
        {0.5f, 0.25f, Lands::kInside}, {0.5f, -0.5f, Lands::kMin}, {0.5f, 1.5f, Lands::kMax},
        {0.2f, -3.0f, Lands::kMin},    {0.9f, 4.0f, Lands::kMax},  {0.75f, 0.6f, Lands::kInside},
    };
    for (const SliderCase& slider : kSliders) {
        for (const Drag& drag : drags) {
            SCOPED_TRACE(::testing::Message()
                         << slider.label << " from " << drag.from << " to " << drag.to);
            host.console->writes.clear();
            ASSERT_TRUE(this->Drag(slider.label, drag.from, drag.to));
            const float value = SliderValue(plugin, slider.cvar);
            switch (drag.lands) {
                case Lands::kMin:
                    EXPECT_EQ(value, slider.min);
                    break;
                case Lands::kMax:
                    EXPECT_EQ(value, slider.max);
                    break;
                case Lands::kInside:
                    EXPECT_GT(value, slider.min);
                    EXPECT_LT(value, slider.max);
                    break;
            }
            // Written in the frames that changed it, last with the value it kept.
            ASSERT_THAT(host.console->writes, ::testing::Not(IsEmpty()));
            // A drag may write several values on its way; the last must agree with the cached
            // setting, or variable and plugin would differ.
            EXPECT_EQ(host.console->writes.back(), Written(slider.cvar, value));
            // rfind from position 0 tests for a prefix, and the "=" makes it the full name:
            // dragging one slider must not write another's variable.
            for (const std::string& write : host.console->writes)
                EXPECT_EQ(write.rfind(std::string(slider.cvar) + "=", 0), 0u) << write;
        }
    }
}

// "Scale" is a part of the label "Text Scale"; a partial match must not be enough.
TEST_F(PanelFixture, DragRefusesWhatIsNotASlider) {
    for (const char* label : {"Enable Plugin", "Reset Lifetime Stats", "Scale", "Nothing"})
        EXPECT_FALSE(Drag(label, 0.5f, 1.0f)) << label;
    EXPECT_THAT(host.console->writes, IsEmpty());
}

TEST_F(PanelFixture, ValuesSetOutsideTheRangesAreLeftAlone) {
    // As the console's change callbacks leave them.
    Internals(plugin).max_attempts = 0;
    // Each of the four values lies outside its slider's range, for example 5000 where Text X ends
    // at 1920. Drawing must show them unclamped.
    Internals(plugin).text_x = 5000;
    Internals(plugin).text_y = -3;
    Internals(plugin).text_scale = 25.5f;
    Show();
    // A click elsewhere on the page brings mouse input into the frames as well, and the sliders
    // still must not touch their values.
    ASSERT_TRUE(Click("Enable Plugin"));
    const std::vector<std::string> page = Show();
    EXPECT_EQ(page.at(1), "{ 0 } Max Attempts Per Shot");
    EXPECT_EQ(page.at(3), "{ 5000 } Text X Position");
    EXPECT_EQ(page.at(4), "{ -3 } Text Y Position");
    EXPECT_EQ(page.at(5), "{ 25.500 } Text Scale");
    EXPECT_EQ(Internals(plugin).max_attempts, 0);
    EXPECT_EQ(Internals(plugin).text_x, 5000);
    EXPECT_EQ(Internals(plugin).text_y, -3);
    EXPECT_EQ(Internals(plugin).text_scale, 25.5f);
    // The check box's write is the sole one; a slider that clamped its value would add another.
    EXPECT_THAT(host.console->writes, ElementsAre("hv_plugin_enabled=int 1"));
}

// Alternates frames between two windows on one plugin. Equal pages show that a window holds no
// settings itself, and the tick made through the second appears in the first because both read the
// plugin's cached value.
TEST_F(PanelFixture, TwoWindowsKeepTheirOwnContexts) {
    sandbox::SettingsWindow other;
    const std::vector<std::string> first = Show();
    EXPECT_EQ(other.Show(plugin), first);
    ASSERT_TRUE(other.Click(plugin, "Enable Plugin"));
    EXPECT_EQ(Show().at(0), "[x] Enable Plugin");
}

}  // namespace
}  // namespace ui_test
