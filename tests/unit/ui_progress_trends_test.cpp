// The progress trends: runs found in a small journal (incomplete runs, run lengths changed in
// mid-run, two packs), and the figures the page shows of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/JournalText.h"
#include "ui/ProgressTrends.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// shot number, attempt, run length, result: the journal's columns that make runs.
std::string Line(const char* pack, int shot, int attempt, int run_length, bool goal) {
    return std::string("2026-12-14T09:30:05Z,") + pack + "," + std::to_string(shot) + "," +
           std::to_string(attempt) + "," + std::to_string(run_length) +
           (goal ? ",goal,1.000000\r\n" : ",miss,0.000000\r\n");
}

// A journal of two packs whose lines interleave, as when a player switches packs.
const std::string kJournal =
    std::string(kJournalHeader) +
    // Shot 1 of A: a run of 2 (1 goal), a run of 2 (2 goals).
    Line("A", 1, 1, 2, true) + Line("A", 1, 2, 2, false) +
    Line("B", 1, 1, 3, true) +  // pack B, its run never ends
    Line("A", 1, 1, 2, true) + Line("A", 1, 2, 2, true) +
    // Shot 2 of A: abandoned at attempt 2 by a new attempt 1, then a run of 3.
    Line("A", 2, 1, 3, false) + Line("A", 2, 2, 3, true) + Line("A", 2, 1, 3, true) +
    Line("A", 2, 2, 3, true) + Line("A", 2, 3, 3, false) +
    // Shot 3 of A: the run length raised from 2 to 4 after attempt 1 (a run of 4), then
    // lowered from 4 to 2 after attempt 3 (attempt 3 outlives it: no run), then lowered to
    // exactly the attempt in progress (a run of 3).
    Line("A", 3, 1, 2, true) + Line("A", 3, 2, 4, true) + Line("A", 3, 3, 4, false) +
    Line("A", 3, 4, 4, false) + Line("A", 3, 1, 4, true) + Line("A", 3, 2, 4, true) +
    Line("A", 3, 3, 2, true) + Line("A", 3, 1, 4, false) + Line("A", 3, 2, 4, true) +
    Line("A", 3, 3, 3, true) +
    // Shot 4 of A: two outcomes of attempt 2 (both count, as the plugin counts them), a gap
    // (attempt 2 of a run with no outcome) and a step back (outcomes lost): no run from those.
    Line("A", 4, 1, 3, false) + Line("A", 4, 2, 3, true) + Line("A", 4, 2, 3, false) +
    Line("A", 4, 3, 3, true) + Line("A", 4, 1, 3, true) + Line("A", 4, 3, 3, true) +
    Line("A", 4, 1, 3, true) + Line("A", 4, 2, 3, true) + Line("A", 4, 1, 3, false) +
    Line("A", 4, 3, 3, true) +
    // Pack B's shot 2: a run of 1 (a goal); pack A's last line, a run of A's shot 5 begun.
    Line("B", 2, 1, 1, true) + Line("A", 5, 1, 2, true) +
    // A torn record of B's shot 2 at the end.
    "2026-12-14T09:30:06Z,B,2,1,1,goal,1.0";

ProgressTrends TrendsOf(const char* pack) {
    ProgressTrends trends;
    trends.Restart(pack);
    ReadJournalOutcomes(kJournal, pack, [&](const JournalOutcome& o) {
        trends.Add(o.shot_index, o.attempt, o.run_length, o.goal);
    });
    return trends;
}

std::vector<float> Runs(const ProgressTrends& trends, std::int32_t shot_index) {
    const auto shot = trends.shots().find(shot_index);
    return shot == trends.shots().end() ? std::vector<float>{} : shot->second.consistencies;
}

TEST(ProgressTrends, RunsOfEachShotFromTheJournal) {
    const ProgressTrends a = TrendsOf("A");
    EXPECT_EQ(a.pack(), "A");
    EXPECT_THAT(Runs(a, 0), ElementsAre(50.0f, 100.0f));
    EXPECT_THAT(Runs(a, 1), ElementsAre(200.0f / 3.0f));
    EXPECT_THAT(Runs(a, 2), ElementsAre(50.0f, 200.0f / 3.0f));
    EXPECT_THAT(Runs(a, 3), ElementsAre(200.0f / 3.0f));  // 2 goals of 3 attempts' 4 outcomes
    EXPECT_THAT(Runs(a, 4), IsEmpty());                   // begun, not complete
    EXPECT_EQ(a.shots().count(5), 0u);

    const ProgressTrends b = TrendsOf("B");
    EXPECT_THAT(Runs(b, 0), IsEmpty());
    EXPECT_THAT(Runs(b, 1), ElementsAre(100.0f));  // the torn record is not a second run

    EXPECT_THAT(TrendsOf("C").shots(), IsEmpty());
}

TEST(ProgressTrends, OutcomesAddedLaterContinueTheRunInProgress) {
    ProgressTrends a = TrendsOf("A");
    a.Add(4, 2, 2, false);  // shot 5's run: attempt 1 was in the journal
    EXPECT_THAT(Runs(a, 4), ElementsAre(50.0f));
    a.Add(0, 1, 1, true);
    EXPECT_THAT(Runs(a, 0), ElementsAre(50.0f, 100.0f, 100.0f));
    a.Restart("B");
    EXPECT_EQ(a.pack(), "B");
    EXPECT_THAT(a.shots(), IsEmpty());
}

// Goals in a row on one shot, from its outcomes as the journal and then the session give them.
TEST(ProgressTrends, Streaks) {
    struct Outcome {
        std::int32_t attempt, run_length;
        bool goal;
    };
    struct Case {
        const char* what;
        std::vector<Outcome> outcomes;
        std::int32_t streak, best;
    };
    const Case cases[] = {
        {"goals across two runs", {{1, 2, true}, {2, 2, true}, {1, 2, true}}, 3, 3},
        {"a miss ends it",
         {{1, 3, true}, {2, 3, true}, {3, 3, false}, {1, 3, true}, {2, 3, false}},
         0,
         2},
        {"a longer streak later is the best",
         {{1, 2, true}, {2, 2, false}, {1, 2, true}, {2, 2, true}, {1, 2, true}},
         3,
         3},
        {"two outcomes of one attempt, the second a miss",
         {{1, 3, true}, {2, 3, true}, {2, 3, false}},
         0,
         2},
        {"a run left unfinished for a new one (a reset)",
         {{1, 3, true}, {2, 3, true}, {1, 3, true}},
         3,
         3},
        {"the run length raised in mid-run", {{1, 2, true}, {2, 4, true}, {3, 4, true}}, 3, 3},
        // Attempts 3 and 4 were recorded with the journal off: they may have been misses.
        {"the journal switched off in between",
         {{1, 5, true}, {2, 5, true}, {5, 5, true}, {1, 5, true}},
         2,
         2},
        {"the journal switched off after a miss",
         {{1, 5, false}, {4, 5, true}, {5, 5, true}},
         2,
         2},
        {"the journal starts in mid-run", {{4, 5, true}, {5, 5, true}}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressTrends trends;
        trends.Restart("A");
        trends.Add(1, 1, 1, true);  // another shot's goal is not this shot's
        for (const Outcome& o : c.outcomes) trends.Add(0, o.attempt, o.run_length, o.goal);
        const ShotProgress& shot = trends.shots().at(0);
        EXPECT_EQ(shot.streak, c.streak);
        EXPECT_EQ(shot.best_streak, c.best);
    }
}

// A streak follows the journal's outcomes and then the session's as one sequence.
TEST(ProgressTrends, StreakContinuesFromTheJournalIntoTheSession) {
    ProgressTrends a = TrendsOf("A");
    EXPECT_EQ(a.shots().at(0).streak, 2);  // shot 1's last two outcomes were goals
    EXPECT_EQ(a.shots().at(0).best_streak, 2);
    a.Add(0, 1, 2, true);
    EXPECT_EQ(a.shots().at(0).streak, 3);
    EXPECT_EQ(a.shots().at(0).best_streak, 3);
    EXPECT_EQ(a.shots().at(2).streak, 2);  // shot 3: a miss, then three goals, a miss, two
    EXPECT_EQ(a.shots().at(2).best_streak, 3);
}

TEST(ProgressTrends, Summary) {
    struct Case {
        std::vector<float> runs;
        std::size_t count;
        float last, mean_of_last_ten, best;
    };
    const Case cases[] = {
        {{50.0f}, 1, 50.0f, 50.0f, 50.0f},
        {{100.0f, 0.0f, 50.0f}, 3, 50.0f, 50.0f, 100.0f},
        // Twelve runs: the mean is of the last ten only.
        {{100, 100, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 12, 90.0f, 45.0f, 100.0f},
        {{0.0f, 0.0f}, 2, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ProgressTrends trends;
        for (const float run : c.runs) {  // each a run of ten attempts with that many goals
            const int goals = static_cast<int>(run / 10.0f);
            for (int attempt = 1; attempt <= 10; ++attempt)
                trends.Add(0, attempt, 10, attempt <= goals);
        }
        const ProgressSummary summary = SummarizeProgress(trends.shots().at(0));
        EXPECT_EQ(summary.runs, c.count);
        EXPECT_EQ(summary.last, c.last);
        EXPECT_FLOAT_EQ(summary.mean_of_last_ten, c.mean_of_last_ten);
        EXPECT_EQ(summary.best, c.best);
    }
}

}  // namespace
