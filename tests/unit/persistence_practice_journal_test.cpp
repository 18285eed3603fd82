// The plugin's practice journal: a line for each recorded outcome, the switch, the trends built
// at a play test and kept up as outcomes arrive, failures that leave the stats file alone, and
// what a crash left of its creation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "persistence/PlatformFiles.h"
#include "tests/support/FileContents.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/TemporaryFolderTest.h"

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const char* const kTime = "2026-12-14T09:30:05Z";

fs::path Journal(PluginHarness& host) {
    return host.home() / "data" / "Halvaren.history.csv";
}

void FixTheClock(PluginHarness& host) {
    Internals(host.plugin()).wall_clock = [] {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1797240605));
    };
}

// One attempt on the current shot with the given outcome, then the plugin's own reset.
std::string Attempt(const char* outcome) {
    return std::string("sim_attempt\n") + outcome + "\nsim_wait 0.2\n";
}

std::vector<float> Runs(PluginHarness& host, std::int32_t shot_index) {
    const auto& shots = Internals(host.plugin()).journal_side.trends().shots();
    const auto shot = shots.find(shot_index);
    return shot == shots.end() ? std::vector<float>{} : shot->second.consistencies;
}

TEST(PracticeJournal, EachRecordedOutcomeIsALine) {
    PluginHarness host;
    FixTheClock(host);
    host.RunAll(
        "hv_plugin_enabled 1\nhv_max_attempts 2\nsim_training \"Saves, 100%\" 3 1\n"
        "sim_goal\nsim_wait 0.2\n"  // no attempt started: skipped, not journaled
        "sim_attempt\nsim_boost 0.5\nsim_goal\nsim_wait 0.2\n" +
        Attempt("sim_explode") + Attempt("sim_reset"));
    const std::string line = std::string(kTime) + ",\"Saves, 100%\",2,";
    EXPECT_EQ(FileContents(Journal(host)),
              "\xEF\xBB\xBFtime_utc,pack,shot,attempt,run_length,result,boost\r\n" + line +
                  "1,2,goal,16.666664\r\n" +        //
                  line + "2,2,miss,0.000000\r\n" +  //
                  line + "1,2,miss,0.000000\r\n");
    EXPECT_THAT(Runs(host, 1), ElementsAre(50.0f));
}

TEST(PracticeJournal, SwitchedOffNothingIsKept) {
    PluginHarness host;
    host.RunAll("hv_plugin_enabled 1\nhv_max_attempts 1\nhv_keep_history 0\nsim_training P 2\n" +
                Attempt("sim_goal"));
    EXPECT_FALSE(Internals(host.plugin()).keep_history);
    EXPECT_FALSE(fs::exists(Journal(host)));
    EXPECT_THAT(Runs(host, 0), IsEmpty());
    host.RunAll("hv_keep_history 1\n" + Attempt("sim_explode"));
    EXPECT_THAT(Runs(host, 0), ElementsAre(0.0f));
    const std::string journal = FileContents(Journal(host));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 2);  // the header, one outcome
}

TEST(PracticeJournal, TrendsAreReadAtThePlayTestAndFollowTheOutcomes) {
    PluginHarness host;
    std::ofstream(Journal(host), std::ios::binary)
        << "time_utc,pack,shot,attempt,run_length,result,boost\r\n"
        << "t,P,1,1,2,goal,0\r\nt,Q,1,1,1,goal,0\r\nt,P,1,2,2,miss,0\r\n"
        << "t,P,2,1,2,goal,0\r\n";  // shot 2's run begun
    host.RunAll("hv_plugin_enabled 1\nhv_max_attempts 2\nsim_training P 2\n");
    EXPECT_THAT(Runs(host, 0), ElementsAre(50.0f));
    EXPECT_THAT(Runs(host, 1), IsEmpty());
    host.RunAll(Attempt("sim_goal") + Attempt("sim_goal"));
    EXPECT_THAT(Runs(host, 0), ElementsAre(50.0f, 100.0f));
    // Built again from the file: the same runs.
    host.RunAll("sim_playtest");
    EXPECT_THAT(Runs(host, 0), ElementsAre(50.0f, 100.0f));
    host.RunAll("sim_training Q 1");
    EXPECT_EQ(Internals(host.plugin()).journal_side.trends().pack(), "Q");
    EXPECT_THAT(Runs(host, 0), ElementsAre(100.0f));
    EXPECT_THAT(Runs(host, 1), IsEmpty());
}

// Outcomes recorded while a play test's read of the journal is still on the writer are not in
// what it reads (their appends wait behind it), and are added to its trends when they arrive.
TEST(PracticeJournal, OutcomesRecordedWhileTheJournalIsReadJoinTheTrends) {
    PluginHarness host;
    std::ofstream(Journal(host), std::ios::binary)
        << "time_utc,pack,shot,attempt,run_length,result,boost\r\n"
        << "t,P,1,1,2,goal,0\r\nt,P,1,2,2,goal,0\r\n";
    host.RunAll("hv_plugin_enabled 1\nhv_max_attempts 2\nsim_training P 2\n");
    ASSERT_THAT(Runs(host, 0), ElementsAre(100.0f));
    Halvaren& plugin = host.plugin();
    ASSERT_TRUE(Internals(plugin).writer.running());
    std::promise<void> release;
    Internals(plugin).writer.Post(
        [held = release.get_future().share()]() -> BackgroundWriter::Reply {
            held.wait();
            return nullptr;
        });
    Internals(plugin)
        .journal_side.LoadTrends();  // a play test starts; its read waits behind the held job
    Internals(plugin).current_shot = 0;
    Internals(plugin).journal_side.Record(true, 1, 2, 0.0f);
    Internals(plugin).journal_side.Record(false, 2, 2, 0.0f);
    EXPECT_TRUE(Internals(plugin).journal_side.reading());
    release.set_value();
    host.TakeLines();  // the host runs the plugin's Execute callbacks: the read's trends arrive
    EXPECT_FALSE(Internals(plugin).journal_side.reading());
    EXPECT_THAT(Runs(host, 0), ElementsAre(100.0f, 50.0f));
}

// The same session twice, once with a folder where the journal should be.
struct Session {
    std::vector<std::string> logs;
    std::string stats_file;
};
Session PlayTwoRuns(bool journal_blocked, const std::string& before, const std::string& after) {
    PluginHarness host;
    host.RunAll("hv_plugin_enabled 1\nhv_max_attempts 2\n" + before);
    if (journal_blocked) fs::create_directory(Journal(host));
    host.RunAll(after + Attempt("sim_goal") + Attempt("sim_explode") + "sim_playtest\n" +
                Attempt("sim_goal") + Attempt("sim_goal"));
    Session session{host.TakeLogs(), FileContents(host.home() / "data" / "Halvaren.data")};
    session.logs.erase(session.logs.begin());  // the path line: a home of its own
    EXPECT_FALSE(session.stats_file.empty());
    return session;
}

TEST(PracticeJournal, FailureIsLoggedOnceAndLeavesTheStatsFileAlone) {
    struct Case {
        const char* what;
        const char* before;  // the script lines before the journal is blocked, and after
        const char* after;
        const char* line;  // the one line the failure logs
    };
    const Case cases[] = {
        {"the first write fails", "sim_training P 2\n", "", "Could not write practice journal: "},
        {"the first read fails", "", "sim_training P 2\n", "Could not read practice journal: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Session kept = PlayTwoRuns(false, c.before, c.after);
        Session blocked = PlayTwoRuns(true, c.before, c.after);
        EXPECT_EQ(blocked.stats_file, kept.stats_file);
        const auto failure =
            std::find_if(blocked.logs.begin(), blocked.logs.end(),
                         [&](const std::string& line) { return line.starts_with(c.line); });
        ASSERT_NE(failure, blocked.logs.end());
        blocked.logs.erase(failure);
        EXPECT_EQ(blocked.logs, kept.logs);
    }
}

class PracticeJournalLeftovers : public TemporaryFolderTest {
protected:
    PracticeJournalLeftovers() : TemporaryFolderTest("halvaren-journal-leftovers-") {}
};

// A game killed while it created the journal leaves its temporary file; the next load removes
// it once its process is gone, and leaves one whose game may be creating the journal now.
TEST_F(PracticeJournalLeftovers, LoadRemovesWhatACrashLeftOfItsCreation) {
    fs::create_directories(folder_ / "data");
    const auto leftover = [this](unsigned long process) {
        return folder_ / "data" / ("Halvaren.history.csv.tmp-" + std::to_string(process) + "-2");
    };
    const fs::path gone = leftover(EndedProcessId());
    const fs::path running = leftover(CurrentProcessId());
    for (const fs::path& file : {gone, running}) std::ofstream(file) << "half a header";
    PluginHarness host(folder_);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(running));
}

}  // namespace
