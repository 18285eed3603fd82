// The stats file through the sandbox program: bests survive a plugin reload and a restart of the
// program, a lifetime reset stays reset, and a file that no longer reads is kept, not lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sandbox/TemporaryFolder.h"
#include "tests/support/BuildPaths.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Two successes with some boost and one failure on shot 1 of a three-shot pack.
const char* const kPlayedSession = R"(hv_plugin_enabled 1
sim_training "Aerial Basics" 3
sim_attempt
sim_boost 0.1
sim_goal
sim_wait 1
sim_attempt
sim_boost 0.2
sim_goal
sim_wait 1
sim_attempt
sim_explode
sim_wait 1
)";

// The record of shot 1 after that session: a best of 2 of 3 attempts, then its boost figures.
const char* const kBestOfShotOne = "Aerial Basics|0|2|3|";

class StatsFileSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        scratch_ = sandbox::CreateTemporaryFolder("halvaren-e2e-persistence-", error);
        ASSERT_FALSE(scratch_.empty()) << error;
        home_ = scratch_ / "home";
    }
    void TearDown() override { std::filesystem::remove_all(scratch_); }

    // One run of the program; the test fails when a line is refused.
    std::vector<std::string> Run(const std::string& script) {
        const ProcessResult result = RunSandboxScript(home_, script);
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }
    std::string StatsFileBytes() const {
        std::ifstream in(home_ / "data" / "Halvaren.data", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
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

    std::filesystem::path scratch_;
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
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), unreadable);
    EXPECT_EQ(StatsFileBytes().rfind(kBestOfShotOne, 0), 0u);
}

TEST_F(StatsFileSandbox, NoTemporaryFileIsLeftBehind) {
    Run(kPlayedSession);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home_ / "data")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, UnorderedElementsAre("Halvaren.data", "Halvaren.history.csv"));
}

}  // namespace
