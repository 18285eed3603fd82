// The session summary's figures and its line, whatever the locale, and which packs a summary
// takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stats/SessionSummary.h"
#include "tests/support/LocaleTest.h"

namespace {

using ::testing::ElementsAre;

class SessionSummaryTest : public LocaleTest {};

INSTANTIATE_TEST_SUITE_P(Locales, SessionSummaryTest, kLocalesUnderTest, LocaleTestName);

TEST_P(SessionSummaryTest, Figures) {
    // Each outcome is of a newly started attempt unless it says it is a second one.
    struct Outcome {
        bool goal, run_completed;
        bool second_of_the_attempt = false;
    };
    struct Case {
        std::vector<Outcome> outcomes;
        std::vector<std::int32_t> improved;  // shot indexes
        const char* text;
    };
    const Case cases[] = {
        {{}, {}, "0 attempts, 0 goals (0.0%), 0 runs completed."},
        {{{false, false}}, {}, "1 attempt, 0 goals (0.0%), 0 runs completed."},
        {{{true, false}},
         {0},
         "1 attempt, 1 goal (100.0%), 0 runs completed. Best run improved "
         "on shot 1."},
        {{{true, true}}, {}, "1 attempt, 1 goal (100.0%), 1 run completed."},
        {{{true, false}, {false, false}, {true, false}, {true, true}},
         {4, 1},
         "4 attempts, 3 goals (75.0%), 1 run completed. Best run improved on shots 2 and 5."},
        {{{true, false}, {true, false}, {false, true}},
         {0, 0},
         "3 attempts, 2 goals (66.7%), 1 run completed. Best run improved on shot 1."},
        {{{true, true}, {true, true}},
         {2, 0, 6},
         "2 attempts, 2 goals (100.0%), 2 runs completed. Best run improved on shots 1, 3 and 7."},
        // A goal and then an explosion of the same attempt: one attempt, as its run counts it.
        {{{true, false}, {true, false}, {false, false, true}},
         {},
         "2 attempts, 2 goals (100.0%), 0 runs completed."},
        {{{true, false}, {true, false, true}},
         {},
         "1 attempt, 2 goals (200.0%), 0 runs completed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SessionSummary summary;
        std::int32_t attempt = 0;
        for (const Outcome& o : c.outcomes) {
            if (!o.second_of_the_attempt) {
                summary.NoteAttemptStarted();
                ++attempt;
            }
            summary.AddOutcome("Pack", 0, attempt, o.goal, o.run_completed);
        }
        for (const std::int32_t shot : c.improved) summary.NoteBestRunImproved("Pack", shot);
        const PackSession* session = summary.Find("Pack");
        const PackSession none;
        EXPECT_EQ(SessionFiguresText(session ? *session : none), c.text);
    }
}

// Without an attempt started in between, an outcome is a second one only for the same attempt
// of the same shot of the same pack: another shot, pack or attempt number is an attempt of its own.
TEST_P(SessionSummaryTest, OnlyTheSameAttemptIsCountedOnce) {
    SessionSummary summary;
    summary.NoteAttemptStarted();
    summary.AddOutcome("Pack", 0, 3, true, false);
    summary.AddOutcome("Pack", 0, 3, false, false);  // the same attempt
    summary.AddOutcome("Pack", 1, 3, false, false);  // back to a shot left in mid-attempt
    summary.AddOutcome("Pack", 1, 4, false, false);
    summary.AddOutcome("Other", 1, 4, false, false);
    EXPECT_EQ(summary.Find("Pack")->attempts, 3);
    EXPECT_EQ(summary.Find("Pack")->goals, 1);
    EXPECT_EQ(summary.Find("Other")->attempts, 1);
    // A run of one attempt: each run's attempt 1 is a new attempt.
    summary.NoteAttemptStarted();
    summary.AddOutcome("Other", 1, 4, true, true);
    EXPECT_EQ(summary.Find("Other")->attempts, 2);
}

TEST_P(SessionSummaryTest, LinesOfThePacksTakenInTheOrderPlayed) {
    SessionSummary summary;
    summary.AddOutcome("B, hard", 0, 1, true, false);
    summary.AddOutcome("A", 0, 1, false, false);
    summary.NoteBestRunImproved("C", 2);
    summary.AddOutcome("B, hard", 0, 2, false, true);
    std::vector<std::string> lines;
    for (const PackSession& s : summary.TakeAllBut("A")) lines.push_back(SessionSummaryLine(s));
    EXPECT_THAT(lines, ElementsAre("Session summary for B, hard: 2 attempts, 1 goal (50.0%), 1 "
                                   "run completed.",
                                   "Session summary for C: 0 attempts, 0 goals (0.0%), 0 runs "
                                   "completed. Best run improved on shot 3."));
    EXPECT_EQ(summary.Find("B, hard"), nullptr);
    ASSERT_NE(summary.Find("A"), nullptr);
    EXPECT_EQ(summary.Find("A")->attempts, 1);
    EXPECT_EQ(summary.TakeAll().size(), 1u);
    EXPECT_TRUE(summary.empty());
    EXPECT_TRUE(summary.TakeAll().empty());
}

}  // namespace
