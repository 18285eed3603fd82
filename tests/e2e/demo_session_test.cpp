// The bundled demo session as a new user meets it: halvaren-sandbox with no script and no
// terminal plays it in a fresh folder, and each feature shows up in the story's order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/JournalLines.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using namespace stats_lines;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One line the story must show: the whole line, or its start when `prefix` is set.
struct StoryLine {
    std::string text;
    bool prefix = false;
};

StoryLine Log(const std::string& text) {
    return {"log " + text};
}

const std::vector<StoryLine> kStory = {
    // a first start on an empty home
    Log(kNoFile),
    {"> sim_file"},
    {"nofile"},
    // the plugin enabled and the overlay shown by its command
    {"> hv_plugin_enabled 1"},
    {"> toggle_halvaren"},
    {"cvar hv_window_open = 1"},
    // a pack played through a full run of four attempts
    Log(Initialized("Aerial Basics")),
    Log(Success("1", "16.666664")),
    Log(LeastBoost("1", "16.666664")),
    Log(kSaved),
    {"> sim_explode"},
    Log(Failure("2", "8.333331")),
    {"> sim_reset"},
    Log(Failure("3", "0.000000")),
    Log(Success("4", "6.666665")),
    Log(LeastBoost("1", "6.666665")),  // the new lifetime best
    Log(SuccessCount("1", "2/4")),
    Log(Completed("1")),
    Log("Target met on shot 1: 50.0% (target 50%)."),
    // the overlay at the run's end, boost figures included
    {"frame"},
    {"draw 100 240 2 2 Attempts: 0/4 (Best: 4)"},
    {"draw 100 320 2 2 Consistency: 0.0% (Best: 50.0%)"},
    {"draw 100 480 2 2 Min (S): 0.0 / Best: 6.7"},
    {"draw 100 560 2 2 Streak: 1 (Best: 1)"},
    // the practice journal: a line per outcome
    {"> sim_history"},
    {"history time_utc,pack,shot,attempt,run_length,result,boost"},
    {"history TIME,Aerial Basics,1,1,4,goal,16.666664"},
    {"history TIME,Aerial Basics,1,2,4,miss,8.333331"},
    {"history TIME,Aerial Basics,1,3,4,miss,0.000000"},
    {"history TIME,Aerial Basics,1,4,4,goal,6.666665"},
    // past both ends of the playlist
    Log(LoopedBackward("-1", "2")),
    Log(LoopedForward("3")),
    Log(IndexChanged("0")),
    // a restart that brings the bests back, seen in the settings page's table
    {"> plugin unload halvaren"},
    Log("Session summary for Aerial Basics: 4 attempts, 2 goals (50.0%), 1 run completed. Best "
        "run improved on shot 1."),
    {"> plugin load halvaren"},
    Log(Loaded("1")),
    {"panel Active Pack: Aerial Basics"},
    {"panel Shot # Success/Best Attempts/Best Consistency", true},
    {"panel 1 0/2 0/4 0.0%/50.0% 0.0 0.0/11.7 0.0/6.7"},
    {"panel 3 0/0 0/0", true},
    {"panel [x] Keep Practice Journal"},
    {"panel { 50 } Target Consistency %"},
    {"panel Progress:"},
    {"panel Target: 50%, met by the last run of 1 of 3 shots"},
    {"panel Practise next:"},
    {"panel Shot 2: no complete run yet"},
    {"panel Shot 3: no complete run yet"},
    {"panel Shot 1: mean of last 10 50.0%"},
    {"panel Shot 1: runs 1, last 50.0%, mean of last 10 50.0%, best 50.0%, streak 1 (best 1)"},
    {"panel This session:"},
    {"panel 1 attempt, 1 goal (100.0%), 0 runs completed. Best run improved on shot 2."},
    // the stats file
    {"file Aerial Basics|0|2|4|31.666660|23.333328|6.666665;Aerial Basics|1|", true},
    // the progress report
    {"> halvaren_report"},
    {"log Progress report written to: ", true},
    // the end of input unloads the plugin, which saves and sums up
    Log(kSaved),
    Log("Session summary for Aerial Basics: 1 attempt, 1 goal (100.0%), 0 runs completed. Best "
        "run improved on shot 2."),
};

bool Matches(const std::string& raw, const StoryLine& wanted) {
    const std::string line = WithoutJournalTime(raw);
    return wanted.prefix ? line.starts_with(wanted.text) : line == wanted.text;
}

// The first story line not found in order after the one before it; empty when all are.
std::string FirstMissing(const std::vector<std::string>& out) {
    auto from = out.begin();
    for (const StoryLine& wanted : kStory) {
        from =
            std::find_if(from, out.end(), [&](const auto& line) { return Matches(line, wanted); });
        if (from == out.end()) return wanted.text;
        ++from;
    }
    return {};
}

// The output with the temporary home folder's name and the journal's times blanked out.
std::vector<std::string> WithoutHome(std::vector<std::string> out) {
    for (std::string& line : out) {
        line = WithoutJournalTime(line);
        std::size_t at = line.find("halvaren-demo-");
        if (at != std::string::npos) line = line.substr(0, at) + "HOME";
    }
    return out;
}

// Each demo in a temporary folder of the test's own, where it keeps its report's copy too.
class DemoSession : public TemporaryFolderTest {
protected:
    DemoSession() : TemporaryFolderTest("halvaren-demo-test-") {}

    ProcessResult RunDemo() {
        const std::string folder = folder_.string();
        return RunProgram(SandboxProgram(), {}, "",
                          {{"TMPDIR", folder}, {"TMP", folder}, {"TEMP", folder}});
    }
};

TEST_F(DemoSession, ShowsEveryFeatureInTheStorysOrder) {
    ProcessResult run = RunDemo();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.ErrorLines(), IsEmpty());
    EXPECT_EQ(FirstMissing(run.out), "") << "missing or out of order";
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), "frame"), 1);
}

TEST_F(DemoSession, ReadsAsTheScriptWithWhatEachLineDid) {
    ProcessResult run = RunDemo();
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& line : run.out) {
        bool tagged = false;
        for (const char* tag : {"> ", "log ", "cvar ", "frame", "color ", "draw ", "panel ", "file",
                                "nofile", "history "})
            tagged = tagged || line.starts_with(tag);
        EXPECT_TRUE(tagged) << line;
    }
    auto commented = std::find_if(run.out.begin(), run.out.end(),
                                  [](const auto& line) { return line.starts_with("> # "); });
    EXPECT_NE(commented, run.out.end()) << "the story's comments are echoed";
}

TEST_F(DemoSession, TellsTheSameStoryEveryRun) {
    ProcessResult first = RunDemo();
    ProcessResult second = RunDemo();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(WithoutHome(first.out), WithoutHome(second.out));
}

TEST_F(DemoSession, WritesAReportAndSaysWhereACopyIsKeptAfterItsFolderIsGone) {
    ProcessResult run = RunDemo();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> err = SplitLines(run.err);
    ASSERT_FALSE(err.empty());
    const std::string& last = err.back();
    const std::string suffix =
        " (a copy of the demo's progress report, kept after exit: open it in a browser)";
    ASSERT_TRUE(last.starts_with("report ") && last.ends_with(suffix)) << last;
    const std::filesystem::path kept = last.substr(7, last.size() - 7 - suffix.size());
    EXPECT_EQ(kept.parent_path().parent_path(), folder_);
    EXPECT_EQ(kept.filename(), "HalvarenReport.html");
    const std::string page = FileContents(kept);
    EXPECT_THAT(page, HasSubstr("<h2>Aerial Basics</h2>"));
    EXPECT_THAT(page, HasSubstr("Target consistency 50%."));
    for (const auto& entry : std::filesystem::directory_iterator(folder_))  // the home is gone
        EXPECT_TRUE(entry.path().filename().string().starts_with("halvaren-demo-report-"))
            << entry.path();
}

}  // namespace
