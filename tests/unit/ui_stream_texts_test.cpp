// The stream files' names and texts: one file a figure line of the overlay and one for its
// streak, overlay.txt with those lines in order, empty texts outside training and the loading line
// before a record.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ui/StreamTexts.h"

namespace {

using Texts = std::array<std::string, kStreamFileCount>;

// Keeps only the text of each file, so that a whole set compares with one EXPECT_EQ; the names
// have a test of their own.
Texts TextsOf(const StreamTexts& files) {
    Texts texts;
    for (std::size_t i = 0; i < files.size(); ++i) texts[i] = files[i].text;
    return texts;
}

TEST(StreamTexts, FilesAreNamedForTheFiguresInTheOverlaysOrder) {
    const char* const names[] = {"shot.txt",        "attempts.txt",      "successes.txt",
                                 "consistency.txt", "boost_avg_all.txt", "boost_avg_success.txt",
                                 "boost_min.txt",   "boost_current.txt", "streak.txt",
                                 "overlay.txt"};
    // The names must be the same in all three states (outside training, loading, with a record),
    // because a file's position in the set is what ties a text to its name.
    const StreamTexts sets[] = {EmptyStreamTexts(), LoadingStreamTexts(),
                                StreamTextsOf({0, 10, 0.0f, ShotStats(), {}}, {0, 0})};
    for (const StreamTexts& files : sets)
        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_STREQ(files[i].name, names[i]);
}

TEST(StreamTexts, NothingOutsideTrainingAndOnlyTheLoadingLineBeforeARecord) {
    EXPECT_EQ(TextsOf(EmptyStreamTexts()), Texts{});
    // Only the last entry, overlay.txt, carries the loading line; the figure files stay empty
    // until there is a record.
    Texts loading{};
    loading.back() = "Loading training pack...";
    EXPECT_EQ(TextsOf(LoadingStreamTexts()), loading);
}

// Each average has its own divisor, so a mix-up shows in the text: 50 boost over 4 attempts is
// 12.5, 30 over 3 successes is 10.0, and the best run's 2 of 3 is 66.7%.
ShotStats Played() {
    ShotStats s;
    s.attempts = 4;
    s.successes = 3;
    s.total_boost = 50.0f;
    s.success_boost = 30.0f;
    s.min_boost = 6.666665f;
    s.lifetime_best_successes = 2;
    s.lifetime_attempts_at_best = 3;
    s.lifetime_best_success_boost = 25.0f;
    s.lifetime_best_min_boost = 5.5f;
    return s;
}

struct ShotCase {
    const char* name;
    OverlayShot shot;
    StreakFigures streak;
    Texts expected;
};

// The top of the 32-bit range is covered too: the zero-based shot 2147483646 must be shown as
// 2147483647, since the numbers shown start at one.
TEST(StreamTexts, EachFigureFileHoldsItsOverlayLine) {
    const ShotStats fresh;
    const ShotStats played = Played();
    ShotStats best_only = fresh;
    best_only.lifetime_best_min_boost = 1e8f;  // at the sentinel: no best least boost yet
    best_only.lifetime_attempts_at_best = 10;
    const ShotCase cases[] = {
        {"a fresh record at the default run length",
         {0, 10, 0.0f, fresh, ComputeDerivedFigures(fresh)},
         {0, 0},
         {"Current Shot: 1", "Attempts: 0/10 (Best: 0)", "Successes: 0 / Best: 0",
          "Consistency: 0.0% (Best: 0.0%)", "Avg (All): 0.0", "Avg (S) / Best (C) Avg: 0.0 / 0.0",
          "Min (S): 0.0 / Best: 0.0", "Boost Current: 0.0", "Streak: 0 (Best: 0)", ""}},
        {"a run in progress against its best run, boost held",
         {4, 5, 4.1666665f, played, ComputeDerivedFigures(played)},
         {3, 7},
         {"Current Shot: 5", "Attempts: 4/5 (Best: 3)", "Successes: 3 / Best: 2",
          "Consistency: 75.0% (Best: 66.7%)", "Avg (All): 12.5",
          "Avg (S) / Best (C) Avg: 10.0 / 12.5", "Min (S): 6.7 / Best: 5.5", "Boost Current: 4.2",
          "Streak: 3 (Best: 7)", ""}},
        {"a best run of no goals",
         {2147483646, 1, 0.0f, best_only, ComputeDerivedFigures(best_only)},
         {0, 2147483647},
         {"Current Shot: 2147483647", "Attempts: 0/1 (Best: 10)", "Successes: 0 / Best: 0",
          "Consistency: 0.0% (Best: 0.0%)", "Avg (All): 0.0", "Avg (S) / Best (C) Avg: 0.0 / 0.0",
          "Min (S): 0.0 / Best: 0.0", "Boost Current: 0.0", "Streak: 0 (Best: 2147483647)", ""}},
    };
    // Takes each case by copy, because the loop below fills in its last text, which the table
    // leaves empty.
    for (ShotCase c : cases) {
        SCOPED_TRACE(c.name);
        // Stops one short of the end, so that overlay.txt is not joined to itself. The line break
        // goes before every line but the first, which leaves none at the end of the text.
        for (std::size_t i = 0; i + 1 < c.expected.size(); ++i)
            c.expected.back() += (i == 0 ? "" : "\n") + c.expected[i];
        EXPECT_EQ(TextsOf(StreamTextsOf(c.shot, c.streak)), c.expected);
    }
}

}  // namespace
