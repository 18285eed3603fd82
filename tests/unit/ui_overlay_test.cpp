/*
 * Checks what the overlay draws by letting it draw on a recording canvas and comparing the texts,
 * positions, scales and colours recorded there. Most tests set the plugin's state through
 * Internals and go in through RenderOverlay, so the switches, the training query and the look-up
 * of the current shot are exercised too. The last two hand DrawOverlay a view directly. Tests with
 * a table reuse one plugin for its rows, so a setting stays in force until a row or the test
 * changes it, while each test starts from a new fixture.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "tests/support/PluginInternals.h"
#include "tests/support/UiFakes.h"
#include "ui/Overlay.h"

namespace ui_test {
namespace {

// The overlay is expected to set this colour once per drawing, not once per line, so the tests
// compare the whole list of colours with this single entry.
const std::vector<int> kWhite = {255, 255, 255, 255};

// The plugin as it stands in custom training with the overlay switched on.
struct OverlayFixture : ::testing::Test {
    // Must stay declared before plugin: members are initialised in the order of declaration, and
    // the reference below binds to an object inside host.
    FakeHostedPlugin host;
    Halvaren& plugin = host.plugin;
    // Holds the latest drawing only. Checks on canvas.colors therefore belong after the Draw()
    // they are about.
    RecordingCanvas canvas;

    // Both switches have to be on before anything is drawn; a test that wants a silent overlay
    // turns one off itself.
    OverlayFixture() {
        Internals(plugin).plugin_enabled = true;
        Internals(plugin).window_open = true;
    }
    // Starts from an empty canvas, so lines and colours of an earlier drawing cannot add up with
    // the new ones. The lines are returned as a copy, which lets a test keep one drawing and
    // compare it with the next.
    std::vector<DrawnLine> Draw() {
        canvas = RecordingCanvas();
        plugin.RenderOverlay(CanvasWrapper(&canvas));
        return canvas.lines;
    }
    std::vector<std::string> DrawTexts() {
        std::vector<std::string> texts;
        for (const DrawnLine& line : Draw()) texts.push_back(line.text);
        return texts;
    }
};

// Besides whether anything is drawn, this pins how often the game is asked if it is in training:
// not at all while either switch is off, and once when both are on.
TEST_F(OverlayFixture, SwitchesAndTrainingModeGuardTheOverlay) {
    struct Case {
        bool enabled, open, in_training;
        int expected_queries;
        bool draws;
    };
    const Case cases[] = {
        {false, false, true, 0, false}, {false, true, true, 0, false},
        {true, false, true, 0, false},  {true, true, false, 1, false},
        {true, true, true, 1, true},
    };
    Internals(plugin).session_table[0] = ShotStats();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << ", open " << c.open
                                          << ", in training " << c.in_training);
        Internals(plugin).plugin_enabled = c.enabled;
        Internals(plugin).window_open = c.open;
        host.game->in_training = c.in_training;
        // The counter adds up over drawings, so it goes back to zero before each row. The Draw()
        // in the first check must run before the query count and the colours are read.
        host.game->training_queries = 0;
        EXPECT_EQ(!Draw().empty(), c.draws);
        EXPECT_EQ(host.game->training_queries, c.expected_queries);
        EXPECT_EQ(canvas.colors.size(), c.draws ? 1u : 0u);
    }
}

TEST_F(OverlayFixture, ShotWithoutEntryShowsOnlyTheLoadingLine) {
    struct Case {
        const char* name;
        ShotTable table;
        std::int32_t current_shot;
        bool show_consistency, show_boost;
    };
    // The look-up goes by key, not by size: in the last row the table has one entry, but under key
    // 1, so shot 0 is still without a record. The row with both blocks off shows that the loading
    // line does not depend on the show flags.
    const Case cases[] = {
        {"empty table", {}, 0, true, true},
        {"shot past the table", {{0, ShotStats()}, {1, ShotStats()}}, 5, true, false},
        {"both blocks off", {}, 0, false, false},
        {"only boost", {{1, ShotStats()}}, 0, false, true},
    };
    // Distinct values for x, y and scale reveal a loading line that ignores the settings or mixes
    // them up.
    Internals(plugin).text_x = 40;
    Internals(plugin).text_y = 70;
    Internals(plugin).text_scale = 1.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Internals(plugin).session_table = c.table;
        Internals(plugin).current_shot = c.current_shot;
        Internals(plugin).show_consistency = c.show_consistency;
        Internals(plugin).show_boost = c.show_boost;
        EXPECT_EQ(Draw(),
                  (std::vector<DrawnLine>{{40, 70, "Loading training pack...", 1.5f, 1.5f}}));
        EXPECT_EQ(canvas.colors, (std::vector<std::vector<int>>{kWhite}));
    }
}

// A shot with a run in progress and a best, every figure of the overlay set.
ShotStats ShotWithEveryFigure() {
    // The figures are chosen so the results come out distinct: 3 of 4 is 75.0% and 8 of 10 is
    // 80.0%, 40 / 4 gives 10.0 for all attempts, 24 / 3 gives 8.0 for successes and 36 / 8 gives
    // 4.5 for the best run. The least boost of 2.25 lies exactly between two decimals and prints
    // as 2.2, the even digit.
    ShotStats shot;
    shot.attempts = 4;
    shot.successes = 3;
    shot.total_boost = 40.0f;
    shot.success_boost = 24.0f;
    shot.min_boost = 5.5f;
    shot.lifetime_best_successes = 8;
    shot.lifetime_attempts_at_best = 10;
    shot.lifetime_best_success_boost = 36.0f;
    shot.lifetime_best_min_boost = 2.25f;
    return shot;
}

TEST_F(OverlayFixture, ShowFlagsChooseTheBlocks) {
    const ShotStats shot = ShotWithEveryFigure();
    Internals(plugin).session_table[2] = shot;
    Internals(plugin).current_shot = 2;
    // Prints as 1.7, so a figure cut off after one decimal instead of rounded would show up as
    // 1.6.
    Internals(plugin).current_boost = 1.6666666f;

    const std::vector<std::string> consistency = {
        "Current Shot: 3",
        "Attempts: 4/10 (Best: 10)",
        "Successes: 3 / Best: 8",
        "Consistency: 75.0% (Best: 80.0%)",
    };
    const std::vector<std::string> boost = {
        "--- Boost Usage ---",      "Avg (All): 10.0",    "Avg (S) / Best (C) Avg: 8.0 / 4.5",
        "Min (S): 5.5 / Best: 2.2", "Boost Current: 1.7",
    };
    std::vector<std::string> both = consistency;
    both.insert(both.end(), boost.begin(), boost.end());
    struct Case {
        bool show_consistency, show_boost;
        std::vector<std::string> texts;
    };
    // With both flags off nothing is drawn, not even the loading line, because the shot does have
    // a record. The colour is still set once, as the check in the loop expects of every row.
    const Case cases[] = {
        {true, true, both}, {true, false, consistency}, {false, true, boost}, {false, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "consistency " << c.show_consistency << ", boost " << c.show_boost);
        Internals(plugin).show_consistency = c.show_consistency;
        Internals(plugin).show_boost = c.show_boost;
        EXPECT_EQ(DrawTexts(), c.texts);
        EXPECT_EQ(canvas.colors, (std::vector<std::vector<int>>{kWhite}));
    }
}

// With the consistency block hidden the boost block moves up to text_y instead of leaving a gap.
// At scale 2.0 the lines are 20 * 2.0 = 40 apart, so the fifth is at 200 + 4 * 40 = 360.
TEST_F(OverlayFixture, OnlyBoostBlockStartsAtTextY) {
    Internals(plugin).session_table[0] = ShotStats();
    Internals(plugin).show_consistency = false;
    Internals(plugin).show_boost = true;
    Internals(plugin).text_x = 100;
    Internals(plugin).text_y = 200;
    Internals(plugin).text_scale = 2.0f;
    const std::vector<DrawnLine> expected = {
        {100, 200, "--- Boost Usage ---", 2.0f, 2.0f},
        {100, 240, "Avg (All): 0.0", 2.0f, 2.0f},
        {100, 280, "Avg (S) / Best (C) Avg: 0.0 / 0.0", 2.0f, 2.0f},
        {100, 320, "Min (S): 0.0 / Best: 0.0", 2.0f, 2.0f},
        {100, 360, "Boost Current: 0.0", 2.0f, 2.0f},
    };
    EXPECT_EQ(Draw(), expected);
}

TEST_F(OverlayFixture, LinePositionsAtEachScale) {
    struct Case {
        float scale;
        int text_y;
        std::vector<int> ys;  // the nine lines
    };
    const Case cases[] = {
        {1.0f, 200, {200, 220, 240, 260, 280, 300, 320, 340, 360}},
        {1.25f, 200, {200, 225, 250, 275, 299, 324, 349, 374, 399}},
        {1.5f, 200, {200, 230, 260, 290, 319, 349, 379, 409, 439}},
        {2.0f, 200, {200, 240, 280, 320, 360, 400, 440, 480, 520}},
        // Truncation goes toward zero: -6.25 becomes -6, 0.25 becomes 0.
        {1.25f, -100, {-100, -75, -50, -25, 0, 25, 50, 75, 100}},
    };
    Internals(plugin).session_table[0] = ShotStats();
    // Just the boost block is switched on here. The nine lines expected below, four of consistency
    // and five of boost, also need show_consistency to be on by default.
    Internals(plugin).show_boost = true;
    // A negative x has to reach the canvas as it is, the same for every line and at every scale.
    Internals(plugin).text_x = -7;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " from y " << c.text_y);
        Internals(plugin).text_scale = c.scale;
        Internals(plugin).text_y = c.text_y;
        const std::vector<DrawnLine> lines = Draw();
        // Stops the row if a block is missing, before the positions are compared.
        ASSERT_EQ(lines.size(), 9u);
        std::vector<int> ys;
        for (const DrawnLine& line : lines) {
            ys.push_back(line.y);
            EXPECT_EQ(line.x, -7);
            EXPECT_EQ(line.x_scale, c.scale);
            EXPECT_EQ(line.y_scale, c.scale);
        }
        EXPECT_EQ(ys, c.ys);
    }
}

// The streak line comes after every other line, where the next block would begin; without it the
// overlay is as before (the cases above run with hv_show_streak at its default, off).
TEST_F(OverlayFixture, StreakLineFollowsTheBlocksShown) {
    // Both shots get a record, so the check on shot 0 at the end reaches the streak line instead
    // of the loading line.
    Internals(plugin).session_table = {{0, ShotStats()}, {1, ShotStats()}};
    Internals(plugin).current_shot = 1;
    Internals(plugin).journal_side.trends().Restart("Pack");
    // Runs of two on shot 2: goal, goal; goal, miss; goal, goal.
    for (int run = 0; run < 3; ++run) {
        // Streaks run on across the ends of runs: goal, goal, goal before the one miss makes a
        // best of 3, and the two goals after it make the current streak of 2.
        Internals(plugin).journal_side.trends().Add(1, 1, 2, true);
        Internals(plugin).journal_side.trends().Add(1, 2, 2, run != 1);
    }
    Internals(plugin).text_y = 200;
    Internals(plugin).text_scale = 2.0f;
    struct Case {
        bool show_consistency, show_boost;
        std::size_t lines;  // with the streak line
        int streak_y;
    };
    // The streak takes the slot after the last line shown, 40 further down at scale 2.0: nine
    // lines put it at 200 + 9 * 40 = 560, four at 360, five at 400, and with no block it sits at
    // text_y itself.
    const Case cases[] = {{true, true, 10, 560},
                          {true, false, 5, 360},
                          {false, true, 6, 400},
                          {false, false, 1, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "consistency " << c.show_consistency << ", boost " << c.show_boost);
        Internals(plugin).show_consistency = c.show_consistency;
        Internals(plugin).show_boost = c.show_boost;
        Internals(plugin).show_streak = false;
        // Drawn with the streak off but the same blocks, as the reference: once the streak line is
        // removed from the second drawing, the two must match in every line.
        const std::vector<DrawnLine> without = Draw();
        Internals(plugin).show_streak = true;
        std::vector<DrawnLine> with = Draw();
        ASSERT_EQ(with.size(), c.lines);
        EXPECT_EQ(with.back(), (DrawnLine{100, c.streak_y, "Streak: 2 (Best: 3)", 2.0f, 2.0f}));
        with.pop_back();
        EXPECT_EQ(with, without);
    }
    // A shot the trends know nothing of has no streak yet.
    Internals(plugin).current_shot = 0;
    // The last row left show_streak on and both blocks off. Shot 0 has a record but no outcomes in
    // the trends, which must read as zeros and not hide the line.
    EXPECT_EQ(DrawTexts().back(), "Streak: 0 (Best: 0)");
}

// Position and scale come unchecked from the console; the arithmetic must stay defined.
TEST_F(OverlayFixture, PositionsBeyondTheIntRangeSaturate) {
    struct Case {
        const char* name;
        int text_y;
        float scale;
        std::vector<int> ys;
    };
    // Ten below the limit, so that the first line still fits while the second, 40 further down,
    // would overflow. The other end works the same way with a negative scale.
    const int top = INT_MAX - 10;
    const int bottom = INT_MIN + 10;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a float outside the range of int, or a nan, is undefined in C++, so the expected
    // values are the nearest limit, and 0 for nan. The first entry is text_y unchanged in every
    // row: nan * 0 is nan again, so a first line worked out from the scale would land on 0 instead
    // of 50.
    const Case cases[] = {
        {"near the top", top, 2.0f, {top, INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {"near the bottom, upward", bottom, -2.0f, {bottom, INT_MIN, INT_MIN, INT_MIN, INT_MIN}},
        {"huge scale", 0, 1e38f, {0, INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {"not a number", 50, nan, {50, 0, 0, 0, 0}},
    };
    Internals(plugin).session_table[0] = ShotStats();
    Internals(plugin).show_consistency = true;
    Internals(plugin).show_boost = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Internals(plugin).text_y = c.text_y;
        Internals(plugin).text_scale = c.scale;
        const std::vector<DrawnLine> lines = Draw();
        ASSERT_EQ(lines.size(), 9u);
        // Compares y alone for the first five lines; a nan scale would not even equal itself.
        for (std::size_t i = 0; i < c.ys.size(); ++i) EXPECT_EQ(lines[i].y, c.ys[i]) << i;
    }
}

// A record without a single attempt gives 0 / 0 for its averages and percentages. Each of them
// must print as 0.0, never as nan, and the least boost must read 0.0 while no success has set one.
TEST_F(OverlayFixture, FiguresOfAFreshShot) {
    Internals(plugin).session_table[0] = ShotStats();
    Internals(plugin).show_boost = true;
    const std::vector<std::string> expected = {
        "Current Shot: 1",
        "Attempts: 0/10 (Best: 0)",
        "Successes: 0 / Best: 0",
        "Consistency: 0.0% (Best: 0.0%)",
        "--- Boost Usage ---",
        "Avg (All): 0.0",
        "Avg (S) / Best (C) Avg: 0.0 / 0.0",
        "Min (S): 0.0 / Best: 0.0",
        "Boost Current: 0.0",
    };
    EXPECT_EQ(DrawTexts(), expected);
}

TEST_F(OverlayFixture, FiguresOfTheRunAndTheBestRun) {
    struct Case {
        const char* name;
        ShotStats shot;
        std::int32_t max_attempts;
        std::vector<std::string> expected;  // lines 2, 4, 7 and 8
    };
    // Takes the run's figures first, then those of the best run. total_boost keeps its default,
    // which is why "Avg (All)" is not among the lines compared.
    auto Shot = [](std::int32_t attempts, std::int32_t successes, float success_boost,
                   float min_boost, std::int32_t best_successes, std::int32_t best_attempts,
                   float best_success_boost, float best_min_boost) {
        ShotStats s;
        s.attempts = attempts;
        s.successes = successes;
        s.success_boost = success_boost;
        s.min_boost = min_boost;
        s.lifetime_best_successes = best_successes;
        s.lifetime_attempts_at_best = best_attempts;
        s.lifetime_best_success_boost = best_success_boost;
        s.lifetime_best_min_boost = best_min_boost;
        return s;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // A zero divisor must print 0.0: the best run without a success has 7.0 boost over 0
    // successes. With 4 best successes but 0 best attempts the average is 0.0 too, although 8.0 /
    // 4 could be worked out. A least boost of 1e8 or more means none was recorded, which covers
    // infinity and FLT_MAX; 99999992 is the next float below 1e8 and is printed.
    const Case cases[] = {
        {"3 of 4",
         Shot(4, 3, 3.0f, 0.5f, 3, 4, 3.0f, 0.5f),
         10,
         {"Attempts: 4/10 (Best: 4)", "Consistency: 75.0% (Best: 75.0%)",
          "Avg (S) / Best (C) Avg: 1.0 / 1.0", "Min (S): 0.5 / Best: 0.5"}},
        {"2 of 3, run length 5",
         Shot(3, 2, 1.0f, 0.25f, 2, 3, 1.0f, 0.25f),
         5,
         {"Attempts: 3/5 (Best: 3)", "Consistency: 66.7% (Best: 66.7%)",
          "Avg (S) / Best (C) Avg: 0.5 / 0.5", "Min (S): 0.2 / Best: 0.2"}},
        {"best run of 10 without a success",
         Shot(2, 0, 0.0f, inf, 0, 10, 7.0f, FLT_MAX),
         10,
         {"Attempts: 2/10 (Best: 10)", "Consistency: 0.0% (Best: 0.0%)",
          "Avg (S) / Best (C) Avg: 0.0 / 0.0", "Min (S): 0.0 / Best: 0.0"}},
        {"best successes without best attempts",
         Shot(0, 0, 0.0f, FLT_MAX, 4, 0, 8.0f, inf),
         10,
         {"Attempts: 0/10 (Best: 0)", "Consistency: 0.0% (Best: 0.0%)",
          "Avg (S) / Best (C) Avg: 0.0 / 0.0", "Min (S): 0.0 / Best: 0.0"}},
        {"best least boost at 1e8 is no boost",
         Shot(1, 1, 2.0f, 2.0f, 1, 1, 2.0f, 1e8f),
         10,
         {"Attempts: 1/10 (Best: 1)", "Consistency: 100.0% (Best: 100.0%)",
          "Avg (S) / Best (C) Avg: 2.0 / 2.0", "Min (S): 2.0 / Best: 0.0"}},
        {"best least boost just below 1e8 is printed",
         Shot(1, 1, 2.0f, 2.0f, 1, 1, 2.0f, 99999992.0f),
         10,
         {"Attempts: 1/10 (Best: 1)", "Consistency: 100.0% (Best: 100.0%)",
          "Avg (S) / Best (C) Avg: 2.0 / 2.0", "Min (S): 2.0 / Best: 99999992.0"}},
    };
    Internals(plugin).show_boost = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Internals(plugin).session_table[0] = c.shot;
        Internals(plugin).max_attempts = c.max_attempts;
        const std::vector<std::string> texts = DrawTexts();
        ASSERT_EQ(texts.size(), 9u);
        // Indices 1, 3, 6 and 7 are the second, fourth, seventh and eighth line; they are valid
        // because of the size asserted just above.
        EXPECT_EQ((std::vector<std::string>{texts[1], texts[3], texts[6], texts[7]}), c.expected);
    }
}

TEST_F(OverlayFixture, ShotNumberIsTheIndexPlusOne) {
    // The last row needs the sum done in a type wider than 32 bits: INT_MAX + 1 overflows an int,
    // which is undefined, while the text must read 2147483648.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "Current Shot: 1"}, {9, "Current Shot: 10"}, {INT_MAX, "Current Shot: 2147483648"}};
    for (const auto& [index, text] : cases) {
        // The table is replaced by one entry under the index being tested, since without a record
        // the first line would be the loading line.
        Internals(plugin).session_table = {{index, ShotStats()}};
        Internals(plugin).current_shot = index;
        EXPECT_EQ(DrawTexts().at(0), text);
    }
}

// DrawOverlay on its own: it draws what the view hands it, from the view's record, run length,
// boost and trends, with no plugin behind it.
OverlayView AllBlocks(const ShotStats* shot, const ProgressTrends& trends) {
    // The view points at the caller's record and does not own it, so the record must live until
    // the drawing is done. A null shot is allowed and stands for a pack without a record yet. The
    // run length of 7 differs from the 10 seen elsewhere, so a fixed number in the drawing code
    // would be noticed.
    return {.text_x = 30,
            .text_y = 100,
            .text_scale = 1.0f,
            .show_consistency = true,
            .show_boost = true,
            .show_streak = true,
            .current_shot = 4,
            .max_attempts = 7,
            .current_boost = 12.34f,
            .shot = shot,
            .trends = trends};
}

TEST(DrawOverlay, DrawsTheShotItIsHanded) {
    const ShotStats shot = ShotWithEveryFigure();
    ProgressTrends trends;
    trends.Restart("Pack");
    // Filed under shot 4, the view's current_shot; under another index these goals would not count
    // towards the streak drawn.
    trends.Add(4, 1, 2, true);
    trends.Add(4, 2, 2, true);
    trends.Add(3, 1, 2, false);  // another shot's outcome is not this shot's streak

    RecordingCanvas canvas;
    CanvasWrapper wrapper(&canvas);
    DrawOverlay(wrapper, AllBlocks(&shot, trends));
    // The texts mix the sources: "4/7" joins the record's attempts with the view's run length,
    // 12.34 from the view prints as 12.3, and the streak comes from the trends. At scale 1.0 the
    // ten lines are 20 apart, from 100 to 280.
    const std::vector<DrawnLine> expected = {
        {30, 100, "Current Shot: 5", 1.0f, 1.0f},
        {30, 120, "Attempts: 4/7 (Best: 10)", 1.0f, 1.0f},
        {30, 140, "Successes: 3 / Best: 8", 1.0f, 1.0f},
        {30, 160, "Consistency: 75.0% (Best: 80.0%)", 1.0f, 1.0f},
        {30, 180, "--- Boost Usage ---", 1.0f, 1.0f},
        {30, 200, "Avg (All): 10.0", 1.0f, 1.0f},
        {30, 220, "Avg (S) / Best (C) Avg: 8.0 / 4.5", 1.0f, 1.0f},
        {30, 240, "Min (S): 5.5 / Best: 2.2", 1.0f, 1.0f},
        {30, 260, "Boost Current: 12.3", 1.0f, 1.0f},
        {30, 280, "Streak: 2 (Best: 2)", 1.0f, 1.0f},
    };
    EXPECT_EQ(canvas.lines, expected);
    EXPECT_EQ(canvas.colors, (std::vector<std::vector<int>>{kWhite}));
}

// With no record handed over the pack is still loading: one line, whatever the switches ask.
TEST(DrawOverlay, NoRecordDrawsOnlyTheLoadingLine) {
    ProgressTrends trends;
    trends.Restart("Pack");
    // Gives the current shot a streak that could be drawn, so the single line expected below shows
    // that the missing record alone keeps it away.
    trends.Add(4, 1, 2, true);
    RecordingCanvas canvas;
    CanvasWrapper wrapper(&canvas);
    DrawOverlay(wrapper, AllBlocks(nullptr, trends));
    EXPECT_EQ(canvas.lines,
              (std::vector<DrawnLine>{{30, 100, "Loading training pack...", 1.0f, 1.0f}}));
    EXPECT_EQ(canvas.colors, (std::vector<std::vector<int>>{kWhite}));
}

}  // namespace
}  // namespace ui_test
