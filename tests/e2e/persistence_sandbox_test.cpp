// The stats file through the sandbox program: bests survive a plugin reload and a restart of the
// program, a lifetime reset stays reset and can be undone by hand, a file that no longer reads is
// kept, not lost, and what is no regular file (a folder, a FIFO, a device) is left alone. Two
// programs saving into one folder and killed at random never leave a torn file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/NoRegularFiles.h"
#include "tests/support/PlayedSessions.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// The record of shot 1 after kPlayedSession: a best of 2 of 3 attempts, then its boost figures.
const char* const kBestOfShotOne = "Aerial Basics|0|2|3|";

class StatsFileSandbox : public TemporaryFolderTest {
protected:
    StatsFileSandbox() : TemporaryFolderTest("halvaren-e2e-persistence-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        if (HasFatalFailure()) return;
        home_ = folder_ / "home";
    }

    // One run of the program; the test fails when a line is refused.
    std::vector<std::string> Run(const std::string& script) {
        const ProcessResult result = RunSandboxScript(home_, script);
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }
    std::string StatsFileBytes() const { return FileContents(home_ / "data" / "Halvaren.data"); }

    // Waits until a save has put the stats file in place, or the time is up.
    void WaitForStatsFile(std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(home_ / "data" / "Halvaren.data") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static std::vector<std::string> FileLines(const std::vector<std::string>& out) {
        std::vector<std::string> lines;
        for (const auto& line : out) {
            if (line == "file" || line == "nofile" || line.rfind("file ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::filesystem::path home_;
};

TEST_F(StatsFileSandbox, BestsSurviveAPluginReload) {
    // After the reload the session table is rebuilt from what was loaded; the unload that ends
    // the script writes it back, so a lost best would show in the last file line.
    const auto out = Run(std::string(kPlayedSession) + R"(sim_file
plugin unload halvaren
plugin load halvaren
sim_training "Aerial Basics" 3
plugin unload halvaren
sim_file
)");
    EXPECT_THAT(out, Contains("log Loaded persistent stats for 1 packs from file."));
    const auto files = FileLines(out);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].rfind(std::string("file ") + kBestOfShotOne, 0), 0u) << files[0];
    EXPECT_EQ(files[1], files[0]);
}

TEST_F(StatsFileSandbox, BestsSurviveARestartOfTheProgram) {
    Run(kPlayedSession);
    const std::string saved = StatsFileBytes();
    ASSERT_EQ(saved.rfind(kBestOfShotOne, 0), 0u) << saved;

    // A worse run in the next game session leaves the best as it was.
    const auto out = Run(R"(hv_plugin_enabled 1
sim_training "Aerial Basics" 3
sim_attempt
sim_explode
sim_wait 1
sim_file
)");
    EXPECT_THAT(out, Contains("log Persistence file successfully opened and read."));
    EXPECT_THAT(out, Contains("log Loaded persistent stats for 1 packs from file."));
    EXPECT_THAT(FileLines(out), ElementsAre("file " + saved));
    EXPECT_EQ(StatsFileBytes(), saved);
}

TEST_F(StatsFileSandbox, LifetimeResetOfTheLastPackStaysResetAfterARestart) {
    Run(kPlayedSession);
    const auto out = Run(R"(sim_training "Aerial Basics" 3
sim_leave
sim_click "Reset Lifetime Stats"
sim_file
)");
    EXPECT_THAT(out, Contains("log Lifetime stats cleared for pack: Aerial Basics"));
    EXPECT_THAT(FileLines(out), ElementsAre("file"));

    const auto next = Run("sim_file\n");
    EXPECT_THAT(next, Contains("log Persistence file was empty."));
    EXPECT_THAT(next, Not(Contains("log Loaded persistent stats for 1 packs from file.")));
    EXPECT_THAT(FileLines(next), ElementsAre("file"));
}

TEST_F(StatsFileSandbox, UnreadableFileIsKeptBesideItAtStartUp) {
    std::filesystem::create_directories(home_ / "data");
    const std::string unreadable = "Aerial Basics|0|2|3|1.5|1.5|1.5;Aerial Basics|one|2|3|1|1|1";
    std::ofstream(home_ / "data" / "Halvaren.data", std::ios::binary) << unreadable;
    const std::string kept = (home_ / "data" / "Halvaren.data.bad").string();

    const auto out = Run(kPlayedSession);
    EXPECT_THAT(out, Contains("log Error deserializing persistent data from file. Resetting "
                              "stats. Error: invalid stoi argument"));
    EXPECT_THAT(out, Contains("log Unreadable stats file kept as: " + kept));
    EXPECT_EQ(FileContents(kept), unreadable);
    EXPECT_EQ(StatsFileBytes().rfind(kBestOfShotOne, 0), 0u);
}

TEST_F(StatsFileSandbox, NoTemporaryFileIsLeftBehind) {
    Run(kPlayedSession);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home_ / "data")) {
        names.push_back(entry.path().filename().string());
    }
    // The lock file stays once made: the system's lock on it is what a save holds.
    EXPECT_THAT(
        names, UnorderedElementsAre("Halvaren.data", "Halvaren.history.csv", "Halvaren.data.lock"));
}

TEST_F(StatsFileSandbox, LifetimeResetCanBeUndoneByHand) {
    Run(kPlayedSession);
    const std::string played = StatsFileBytes();
    const auto out = Run(R"(sim_training "Aerial Basics" 3
sim_click "Reset Lifetime Stats"
)");
    const std::filesystem::path copy = home_ / "data" / "Halvaren.data.before-reset";
    EXPECT_THAT(out,
                Contains("log Stats file before the lifetime reset kept as: " + copy.string()));
    EXPECT_EQ(StatsFileBytes().find(kBestOfShotOne), std::string::npos);

    // With the game closed, the player puts the copy back in place of the file.
    std::filesystem::rename(copy, home_ / "data" / "Halvaren.data");
    const auto next = Run("sim_file\n");
    EXPECT_THAT(next, Contains("log Loaded persistent stats for 1 packs from file."));
    EXPECT_THAT(FileLines(next), ElementsAre("file " + played));
}

// Each reset keeps a copy of its own: the second never replaces the first's.
TEST_F(StatsFileSandbox, TwoResetsInARowKeepACopyEach) {
    Run(kPlayedSession);
    const std::string played = StatsFileBytes();
    const auto out = Run(R"(sim_training "Aerial Basics" 3
sim_click "Reset Lifetime Stats"
sim_click "Reset Lifetime Stats"
)");
    const std::filesystem::path first = home_ / "data" / "Halvaren.data.before-reset";
    const std::filesystem::path second = home_ / "data" / "Halvaren.data.before-reset.2";
    EXPECT_THAT(out,
                Contains("log Stats file before the lifetime reset kept as: " + first.string()));
    EXPECT_THAT(out,
                Contains("log Stats file before the lifetime reset kept as: " + second.string()));
    EXPECT_EQ(FileContents(first), played);
    EXPECT_EQ(FileContents(second), "");
    EXPECT_EQ(StatsFileBytes().find(kBestOfShotOne), std::string::npos);
}

// Written one record a line, the file loads no pack; before the first save replaces it, it is
// kept aside whole.
TEST_F(StatsFileSandbox, FileOfOneRecordPerLineIsKeptBeforeItIsReplaced) {
    std::filesystem::create_directories(home_ / "data");
    const std::string one_a_line =
        "Aerial Basics|0|9|10|1.0|1.0|1.0\nAerial Basics|1|9|10|1.0|1.0|1.0\n";
    std::ofstream(home_ / "data" / "Halvaren.data", std::ios::binary) << one_a_line;
    const std::filesystem::path kept = home_ / "data" / "Halvaren.data.bad";

    const auto out = Run(kPlayedSession);
    EXPECT_THAT(out, Contains("log Loaded persistent stats for 0 packs from file."));
    EXPECT_THAT(
        out, Contains("log Stats file had 1 unreadable segment; it is kept as: " + kept.string()));
    EXPECT_EQ(FileContents(kept), one_a_line);
    EXPECT_EQ(StatsFileBytes().rfind(kBestOfShotOne, 0), 0u);
}

#if !defined(_WIN32)

// Each is handled as a file that cannot be read: the program ends, and the thing stays.
TEST_F(StatsFileSandbox, WhatIsNoRegularFileIsLeftAlone) {
    for (const NoRegularFile& c : NoRegularFiles()) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && geteuid() != 0) continue;
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_ / "data");
        const std::filesystem::path file = home_ / "data" / "Halvaren.data";
        c.make(file);
        const ProcessResult result =
            RunProgram(SandboxProgram(), {"--home", home_.string(), "-"}, kPlayedSession, {}, 20);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(result.out, Contains("log Persistence file does not exist or could not be "
                                         "opened. Starting fresh."));
        EXPECT_THAT(result.out,
                    Contains(HasSubstr("log Persistence file could not be read, so no save will "
                                       "replace it: " +
                                       file.string() + ". Error: ")));
        EXPECT_THAT(result.out, Contains("log Stats file not saved: it could not be read, so it "
                                         "is left as it is: " +
                                         file.string()));
        EXPECT_TRUE(c.untouched(file));
        // Nothing beside it but the practice journal and the lock file: no temporary file, no
        // kept copy.
        for (const auto& entry : std::filesystem::directory_iterator(home_ / "data")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Halvaren.data" || name == "Halvaren.history.csv" ||
                        name == "Halvaren.data.lock")
                << name;
        }
    }
}

TEST_F(StatsFileSandbox, SaveThroughASymbolicLinkKeepsTheLink) {
    std::filesystem::create_directories(home_ / "data");
    std::filesystem::create_directories(folder_ / "synced");
    std::ofstream(folder_ / "synced" / "stats") << "";
    std::filesystem::permissions(folder_ / "synced" / "stats", std::filesystem::perms(0640));
    std::filesystem::create_symlink(folder_ / "synced" / "stats", home_ / "data" / "Halvaren.data");

    Run(kPlayedSession);
    const std::filesystem::path link = home_ / "data" / "Halvaren.data";
    ASSERT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
    EXPECT_EQ(StatsFileBytes().rfind(kBestOfShotOne, 0), 0u);
    EXPECT_EQ(std::filesystem::status(link).permissions(), std::filesystem::perms(0640));
}

// A file every reader takes whole: records of seven fields, the last three numbers complete
// (six decimals, or "inf"), as only a finished save writes them.
bool IsWholeRecord(const std::string& segment) {
    std::vector<std::string> fields;
    std::stringstream split(segment);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
    if (fields.size() != 7) return false;
    for (std::size_t i = 1; i < 7; ++i) {
        const std::string& f = fields[i];
        if (f.empty() || f.find_first_not_of("-0123456789.inf") != std::string::npos) return false;
        if (i >= 4 && f != "inf" && (f.size() < 8 || f[f.size() - 7] != '.')) return false;
    }
    return true;
}

bool ReadsWhole(const std::string& text) {
    std::stringstream segments(text);
    std::string segment;
    int records = 0;
    while (std::getline(segments, segment, ';')) {
        if (!IsWholeRecord(segment)) return false;
        ++records;
    }
    return records > 0;
}

pid_t StartSandbox(const std::filesystem::path& home, const std::filesystem::path& script) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    std::vector<std::string> words = {SandboxProgram().string(), "--home", home.string(),
                                      script.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Two programs save into one home at once and are killed at random moments; whichever save
// came last, the file always reads whole.
TEST_F(StatsFileSandbox, TwoProgramsSavingAtOnceNeverLeaveATornFile) {
    std::filesystem::create_directories(home_ / "data");
    std::vector<std::filesystem::path> scripts;
    for (const char* pack : {"Pack One", "Pack Two"}) {
        std::string script = "hv_plugin_enabled 1\nsim_training \"" + std::string(pack) + "\" 20\n";
        for (int outcome = 0; outcome < 2000; ++outcome) {
            script += outcome % 3 ? "sim_attempt\nsim_goal\nsim_wait 0.2\n"
                                  : "sim_attempt\nsim_explode\nsim_wait 0.2\n";
        }
        scripts.push_back(folder_ / (std::string(pack) + ".hvs"));
        std::ofstream(scripts.back()) << script;
    }
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment_ms(30, 400);
    int files_seen = 0;
    // Eight trials, and more while no save has finished yet (a slow machine kills them early).
    for (int trial = 0; trial < 40 && (trial < 8 || files_seen == 0); ++trial) {
        const pid_t first = StartSandbox(home_, scripts[0]);
        const pid_t second = StartSandbox(home_, scripts[1]);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        // Past the eighth trial with no save finished yet (a loaded machine, a sanitizer's
        // slow start), the kill waits for a first save to land, so that the file is still met
        // whole or torn rather than never.
        if (trial >= 8 && files_seen == 0) WaitForStatsFile(std::chrono::seconds(60));
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
        kill(first, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random) / 4));
        kill(second, SIGKILL);
        waitpid(first, nullptr, 0);
        waitpid(second, nullptr, 0);
        if (!std::filesystem::exists(home_ / "data" / "Halvaren.data")) continue;
        ++files_seen;
        const std::string text = StatsFileBytes();
        EXPECT_TRUE(ReadsWhole(text)) << "seed " << seed << ", trial " << trial << ": " << text;
    }
    EXPECT_GT(files_seen, 0) << "no save finished: seed " << seed;

    // The next load reads it and clears what the killed saves left.
    const auto out = Run("sim_file\n");
    EXPECT_THAT(out, Contains(HasSubstr("log Loaded persistent stats for ")));
    EXPECT_THAT(out, Not(Contains(HasSubstr("Error"))));
    for (const auto& entry : std::filesystem::directory_iterator(home_ / "data")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

#endif  // !_WIN32

}  // namespace
