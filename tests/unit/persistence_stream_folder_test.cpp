// The stream folder: files replaced whole and never flushed, only those whose text changed, the
// folder made when missing, and each failure named with the system's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/StreamFilesOnDisk.h"
#include "tests/support/FileContents.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/TemporaryFolderTest.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> kAllNames = {
    "attempts.txt",  "boost_avg_all.txt", "boost_avg_success.txt", "boost_current.txt",
    "boost_min.txt", "consistency.txt",   "overlay.txt",           "shot.txt",
    "streak.txt",    "successes.txt"};

StreamTexts Figures(float current_boost) {
    static const ShotStats record;
    return StreamTextsOf({0, 10, current_boost, record, ComputeDerivedFigures(record)}, {0, 0});
}

// The system's calls, counting the replacements and failing any flush.
class StreamFolderTest : public TemporaryFolderTest {
protected:
    StreamFolderTest()
        : TemporaryFolderTest("halvaren-stream-folder-"), operations_(CountingOperations()) {}

    FileOperations CountingOperations() {
        FileOperations operations = SystemFileOperations();
        operations.flush = [this](std::FILE*) {
            ++flushes_;
            return std::make_error_code(std::errc::io_error);
        };
        operations.rename = [this](const fs::path&, const fs::path&) {
            ++flushes_;
            return std::make_error_code(std::errc::io_error);
        };
        operations.rename_unflushed = [this, system = operations.rename_unflushed](
                                          const fs::path& from, const fs::path& to) {
            replaced_.push_back(to.filename().string());
            return system(from, to);
        };
        return operations;
    }
    std::vector<std::string> TakeReplaced() { return std::exchange(replaced_, {}); }

    fs::path Stream() const { return folder_ / "data" / "HalvarenStream"; }

    std::vector<std::string> replaced_;
    int flushes_ = 0;
    ScopedFileOperations operations_;
};

TEST_F(StreamFolderTest, FirstWriteMakesTheFolderAndEveryFileWithoutAFlush) {
    StreamFilesOnDisk stream;
    EXPECT_TRUE(stream.Write(Stream(), Figures(4.1666665f), 1).empty());
    EXPECT_EQ(Names(Stream()), kAllNames);  // no temporary file left
    EXPECT_EQ(TakeReplaced().size(), kStreamFileCount);
    EXPECT_EQ(flushes_, 0);
    EXPECT_EQ(FileContents(Stream() / "boost_current.txt"), "Boost Current: 4.2");
    EXPECT_EQ(FileContents(Stream() / "overlay.txt"), Figures(4.1666665f).back().text);
}

TEST_F(StreamFolderTest, OnlyChangedFilesAreReplacedUntilANewRound) {
    StreamFilesOnDisk stream;
    stream.Write(Stream(), Figures(0.0f), 1);
    TakeReplaced();
    stream.Write(Stream(), Figures(0.0f), 1);
    EXPECT_EQ(TakeReplaced(), std::vector<std::string>{});
    stream.Write(Stream(), Figures(8.3f), 1);
    EXPECT_EQ(TakeReplaced(), (std::vector<std::string>{"boost_current.txt", "overlay.txt"}));
    stream.Write(Stream(), EmptyStreamTexts(), 1);
    EXPECT_EQ(TakeReplaced().size(), kStreamFileCount);
    EXPECT_EQ(FileContents(Stream() / "shot.txt"), "");

    fs::remove(Stream() / "shot.txt");  // the player tidied up while the switch was off
    stream.Write(Stream(), EmptyStreamTexts(), 2);
    EXPECT_EQ(TakeReplaced().size(), kStreamFileCount);
    EXPECT_EQ(Names(Stream()), kAllNames);
}

TEST_F(StreamFolderTest, FileInPlaceOfTheFolderFailsOnceForTheFolderAndIsLeft) {
    fs::create_directories(Stream().parent_path());
    std::ofstream(Stream()) << "mine";
    StreamFilesOnDisk stream;
    const std::vector<StreamWriteFailure> failures = stream.Write(Stream(), Figures(0.0f), 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, (fs::path("data") / "HalvarenStream").make_preferred().string());
    EXPECT_EQ(failures[0].reason, std::make_error_code(std::errc::not_a_directory).message());
    EXPECT_EQ(FileContents(Stream()), "mine");

    fs::remove(Stream());
    EXPECT_TRUE(stream.Write(Stream(), Figures(0.0f), 1).empty());
    EXPECT_EQ(Names(Stream()), kAllNames);
}

// A folder in one file's place: that file fails with its reason, every time, and leaves no
// temporary file; the others are written once.
TEST_F(StreamFolderTest, FileThatCannotBeReplacedFailsAloneAndIsTriedAgain) {
    fs::create_directories(Stream() / "shot.txt");
    StreamFilesOnDisk stream;
    for (int write = 0; write < 2; ++write) {
        const std::vector<StreamWriteFailure> failures = stream.Write(Stream(), Figures(0.0f), 1);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].name,
                  (fs::path("data") / "HalvarenStream" / "shot.txt").make_preferred().string());
        EXPECT_FALSE(failures[0].reason.empty());
    }
    std::vector<std::string> tried;  // every file, then shot.txt alone
    for (const StreamFile& file : Figures(0.0f)) tried.push_back(file.name);
    tried.push_back("shot.txt");
    EXPECT_EQ(TakeReplaced(), tried);
    EXPECT_EQ(Names(Stream()), kAllNames);
    EXPECT_TRUE(fs::is_directory(Stream() / "shot.txt"));
}

// The plugin's switch: off, the folder is left to the player; back on, every file is written
// again, the ones whose figures did not change included, so that one removed meanwhile is back.
TEST(StreamFilesSwitch, BackOnRewritesTheFilesRemovedMeanwhile) {
    PluginHarness host;
    host.RunAll(
        "hv_plugin_enabled 1\nhv_stream_files 1\nsim_training P 2\n"
        "sim_attempt\nsim_goal\nsim_wait 0.2\n");
    const fs::path stream = host.home() / "data" / "HalvarenStream";
    const std::string attempts = FileContents(stream / "attempts.txt");
    ASSERT_FALSE(attempts.empty());
    host.RunAll("hv_stream_files 0\n");
    fs::remove(stream / "attempts.txt");
    host.RunAll("hv_stream_files 1\n");
    EXPECT_EQ(FileContents(stream / "attempts.txt"), attempts);
}

}  // namespace
