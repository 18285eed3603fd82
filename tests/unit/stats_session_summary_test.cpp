// The session summary's figures and its line, whatever the locale, and which packs a summary
// takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "persistence_support.h"
#include "stats/SessionSummary.h"

namespace {

using ::testing::ElementsAre;

class SessionSummaryTest : public LocaleTest {};

INSTANTIATE_TEST_SUITE_P(Locales, SessionSummaryTest, kLocalesUnderTest, LocaleTestName);

TEST_P(SessionSummaryTest, Figures) {
    struct Outcome {
        bool goal, run_completed;
    };
    struct Case {
        std::vector<Outcome> outcomes;
        std::vector<std::int32_t> improved;  // shot indexes
        const char* text;
    };
    const Case cases[] = {
        {{}, {}, "0 attempts, 0 goals (0.0%), 0 runs completed."},
        {{{false, false}}, {}, "1 attempts, 0 goals (0.0%), 0 runs completed."},
        {{{true, false}, {false, false}, {true, false}, {true, true}},
         {4, 1},
         "4 attempts, 3 goals (75.0%), 1 runs completed. Best run improved on shots 2, 5."},
        {{{true, false}, {true, false}, {false, true}},
         {0, 0},
         "3 attempts, 2 goals (66.7%), 1 runs completed. Best run improved on shots 1."},
        {{{true, true}, {true, true}}, {}, "2 attempts, 2 goals (100.0%), 2 runs completed."},
    };
    for (const Case& c : cases) {
        SessionSummary summary;
        for (const Outcome& o : c.outcomes) summary.AddOutcome("Pack", o.goal, o.run_completed);
        for (const std::int32_t shot : c.improved) summary.NoteBestRunImproved("Pack", shot);
        const PackSession* session = summary.Find("Pack");
        const PackSession none;
        EXPECT_EQ(SessionFiguresText(session ? *session : none), c.text);
    }
}

TEST_P(SessionSummaryTest, LinesOfThePacksTakenInTheOrderPlayed) {
    SessionSummary summary;
    summary.AddOutcome("B, hard", true, false);
    summary.AddOutcome("A", false, false);
    summary.NoteBestRunImproved("C", 2);
    summary.AddOutcome("B, hard", false, true);
    std::vector<std::string> lines;
    for (const PackSession& s : summary.TakeAllBut("A")) lines.push_back(SessionSummaryLine(s));
    EXPECT_THAT(lines, ElementsAre("Session summary for B, hard: 2 attempts, 1 goals (50.0%), 1 "
                                   "runs completed.",
                                   "Session summary for C: 0 attempts, 0 goals (0.0%), 0 runs "
                                   "completed. Best run improved on shots 3."));
    EXPECT_EQ(summary.Find("B, hard"), nullptr);
    ASSERT_NE(summary.Find("A"), nullptr);
    EXPECT_EQ(summary.Find("A")->attempts, 1);
    EXPECT_EQ(summary.TakeAll().size(), 1u);
    EXPECT_TRUE(summary.empty());
    EXPECT_TRUE(summary.TakeAll().empty());
}

}  // namespace
