// The files for streaming software through the sandbox program and the real module: the texts
// the overlay draws, empty texts outside training, the current boost a look at a time, the
// switch and its check box, and a folder that cannot be written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using FileLines = std::map<std::string, std::vector<std::string>>;  // file name -> its lines

const std::vector<std::string> kFigureFiles = {
    "shot.txt",        "attempts.txt",      "successes.txt",
    "consistency.txt", "boost_avg_all.txt", "boost_avg_success.txt",
    "boost_min.txt",   "boost_current.txt", "streak.txt"};

class StreamSandbox : public TemporaryFolderTest {
protected:
    StreamSandbox() : TemporaryFolderTest("halvaren-stream-e2e-") {}

    // With --echo, so that each sim_stream's lines follow its own "> sim_stream".
    ProcessResult Run(std::string_view script) {
        ProcessResult result = RunSandboxScript(folder_, script, {"--echo"});
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    // What each sim_stream printed, in order: no files for "nostream".
    static std::vector<FileLines> Streams(const ProcessResult& result) {
        std::vector<FileLines> streams;
        for (const std::string& line : result.out) {
            if (line == "> sim_stream") streams.emplace_back();
            if (!line.starts_with("stream ") || streams.empty()) continue;
            const std::size_t name_end = line.find(' ', 7);
            std::vector<std::string>& lines = streams.back()[line.substr(7, name_end - 7)];
            if (name_end != std::string::npos) lines.push_back(line.substr(name_end + 1));
        }
        return streams;
    }

    // The texts of the `draw` lines of the last frame.
    static std::vector<std::string> LastFrame(const ProcessResult& result) {
        std::vector<std::string> texts;
        for (const std::string& line : result.out) {
            if (line == "frame") texts.clear();
            if (!line.starts_with("draw ")) continue;
            std::size_t at = 0;
            for (int word = 0; word < 5; ++word) at = line.find(' ', at) + 1;
            texts.push_back(line.substr(at));
        }
        return texts;
    }

    static std::vector<std::string> Logs(const ProcessResult& result, const std::string& start) {
        std::vector<std::string> lines;
        for (const std::string& line : result.out)
            if (line.starts_with("log " + start)) lines.push_back(line);
        return lines;
    }
};

const char* const kSetUp =
    "hv_plugin_enabled 1\nhv_window_open 1\nhv_show_boost 1\nhv_show_streak 1\n"
    "hv_max_attempts 4\nhv_stream_files 1\nsim_training \"Aerial Basics\" 3 1\n";
const char* const kGoal = "sim_attempt\nsim_boost 0.5\nsim_goal\nsim_wait 0.2\n";

TEST_F(StreamSandbox, FilesAfterAnOutcomeHoldTheLinesTheOverlayDraws) {
    const ProcessResult result =
        Run(std::string(kSetUp) + kGoal + "sim_attempt\nsim_explode\nsim_wait 0.2\n" +
            "sim_frame\nsim_stream\n");
    std::vector<std::string> drawn = LastFrame(result);
    ASSERT_EQ(drawn.size(), 10u);
    EXPECT_EQ(drawn[4], "--- Boost Usage ---");
    drawn.erase(drawn.begin() + 4);  // a heading, no figure
    EXPECT_EQ(drawn[1], "Attempts: 2/4 (Best: 2)");
    EXPECT_EQ(drawn[8], "Streak: 0 (Best: 1)");  // the goal, then the explosion

    const std::vector<FileLines> streams = Streams(result);
    ASSERT_EQ(streams.size(), 1u);
    const FileLines& files = streams[0];
    EXPECT_EQ(files.size(), kFigureFiles.size() + 1);
    for (std::size_t i = 0; i < kFigureFiles.size(); ++i)
        EXPECT_THAT(files.at(kFigureFiles[i]), ElementsAre(drawn[i])) << kFigureFiles[i];
    EXPECT_EQ(files.at("overlay.txt"), drawn);
}

// Outside training, before a pack's play test and after the plugin is unloaded, every file is
// there with an empty text.
TEST_F(StreamSandbox, EmptyTextsOutsideTraining) {
    const ProcessResult result =
        Run("hv_plugin_enabled 1\nsim_stream\nhv_stream_files 1\nsim_stream\n"
            "sim_training Pack 2\nsim_stream\nsim_leave\nsim_wait 0.3\nsim_stream\n"
            "sim_training Pack 2\nplugin unload halvaren\nsim_stream\n");
    FileLines empty;
    for (const std::string& name : kFigureFiles) empty[name] = {};
    empty["overlay.txt"] = {};
    const std::vector<FileLines> streams = Streams(result);
    ASSERT_EQ(streams.size(), 5u);
    EXPECT_THAT(streams[0], IsEmpty());  // nostream: the switch was off
    EXPECT_EQ(streams[1], empty);
    EXPECT_THAT(streams[2].at("shot.txt"), ElementsAre("Current Shot: 1"));
    EXPECT_EQ(streams[3], empty);
    EXPECT_EQ(streams[4], empty);
}

// The current boost reaches its file at a look every quarter second of game time, so while boost
// is held the file trails the overlay by less than a look, and a look later it has caught up.
TEST_F(StreamSandbox, CurrentBoostFollowsAtMostFourTimesASecond) {
    const ProcessResult result = Run(std::string(kSetUp) +
                                     "sim_attempt\nsim_boost 1\nsim_frame\nsim_stream\n"
                                     "sim_wait 0.25\nsim_stream\n");
    const std::vector<std::string> drawn = LastFrame(result);
    ASSERT_EQ(drawn.size(), 10u);
    EXPECT_EQ(drawn[8], "Boost Current: 33.3");
    const std::vector<FileLines> streams = Streams(result);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_THAT(streams[0].at("boost_current.txt"), ElementsAre("Boost Current: 33.1"));
    EXPECT_THAT(streams[1].at("boost_current.txt"), ElementsAre("Boost Current: 33.3"));
}

TEST_F(StreamSandbox, SwitchedOffTheFilesStayAsTheyStood) {
    const ProcessResult result = Run(std::string(kSetUp) + kGoal + "sim_stream\n" +
                                     "hv_stream_files 0\n" + kGoal + "sim_next\nsim_stream\n");
    const std::vector<FileLines> streams = Streams(result);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_THAT(streams[0].at("attempts.txt"), ElementsAre("Attempts: 1/4 (Best: 1)"));
    EXPECT_EQ(streams[1], streams[0]);
}

TEST_F(StreamSandbox, CheckBoxSwitchesTheFilesOnAndTheHostKeepsIt) {
    Run("sim_panel\nsim_click \"Write Stream Files\"\n");
    const ProcessResult result = Run("hv_stream_files\nsim_panel\nsim_stream\n");
    EXPECT_THAT(result.out, Contains("cvar hv_stream_files = 1"));
    EXPECT_THAT(result.out, Contains("panel [x] Write Stream Files"));
    ASSERT_EQ(Streams(result).size(), 1u);
    EXPECT_EQ(Streams(result)[0].size(), kFigureFiles.size() + 1);
}

// A regular file where the folder should be: one line with the reason, whatever number of
// changes follow, and everything else goes on as before.
TEST_F(StreamSandbox, FolderThatCannotBeWrittenIsLoggedOnce) {
    std::filesystem::create_directories(folder_ / "data");
    std::ofstream(folder_ / "data" / "HalvarenStream") << "in the way";
    const std::string script = std::string(kSetUp) + kGoal + kGoal + "sim_next\nsim_file\n";
    const ProcessResult result = Run(script);
    EXPECT_THAT(
        Logs(result, "Could not write stream files"),
        ElementsAre("log Could not write stream files: " +
                    (std::filesystem::path("data") / "HalvarenStream").make_preferred().string() +
                    ": " + std::make_error_code(std::errc::not_a_directory).message()));
    EXPECT_EQ(Logs(result, "SUCCESS recorded").size(), 2u);
    EXPECT_THAT(result.out, Contains(::testing::HasSubstr(";Aerial Basics|1|2|2|")));
    std::ifstream in(folder_ / "data" / "HalvarenStream");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "in the way");
}

}  // namespace
