// Loading and saving the stats file: the lines each outcome logs, what the file and the store
// hold afterwards, and every failure of a save reached through the file-operations seam.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/StatsText.h"
#include "persistence_support.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const char* const kNoFile =
    "Persistence file does not exist or could not be opened. Starting fresh.";
const char* const kOpened = "Persistence file successfully opened and read.";
const char* const kEmptyFile = "Persistence file was empty.";
const char* const kSkipped = "No data to save. Skipping file write.";
const char* const kSaved = "Saved persistent stats to dedicated file.";
const char* const kCannotCreate = "Error: Could not open persistence file for writing.";
const std::string kSaveError = "Error saving persistent data to file. Error: ";
const std::string kLoadError =
    "Error deserializing persistent data from file. Resetting stats. Error: ";

std::optional<std::string> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A plugin object with only what loading and saving use: a console and the file's path, in a
// host folder of its own.
class StatsFileTest : public ::testing::Test {
protected:
    StatsFileTest() {
        static std::atomic<int> counter{0};
        home_ = fs::temp_directory_path() /
                ("halvaren-persistence-" + std::to_string(std::random_device()()) + "-" +
                 std::to_string(counter++));
        fs::create_directories(home_ / "data");
        stats_file_ = home_ / "data" / "Halvaren.data";
        plugin_ = MakePlugin();
    }
    ~StatsFileTest() override {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    std::unique_ptr<Halvaren> MakePlugin() {
        auto plugin = std::make_unique<Halvaren>();
        plugin->cvar_manager = std::make_shared<RecordingConsole>();
        plugin->stats_file = stats_file_;
        plugin->stats_file_path = stats_file_.string();
        return plugin;
    }
    Lines TakeLines() {
        auto& console = static_cast<RecordingConsole&>(*plugin_->cvar_manager);
        return std::exchange(console.lines, {});
    }
    static LifetimeStore SomeStore() {
        LifetimeStore store;
        store["PackA"][0] = Bests(3, 10, 120.5f, 40.25f, 8.5f);
        store["PackB"][2] = Bests(7, 10, 55.0f, 50.0f, 2.0f);
        return store;
    }

    fs::path home_;
    fs::path stats_file_;
    std::unique_ptr<Halvaren> plugin_;
};

struct LoadCase {
    const char* what;
    std::optional<std::string> file;  // nothing: no file
    Lines lines;
    std::size_t packs;
};

TEST_F(StatsFileTest, LoadLogsEachOutcome) {
    const LoadCase cases[] = {
        {"no file", std::nullopt, {kNoFile}, 0},
        {"zero bytes", "", {kOpened, kEmptyFile}, 0},
        {"no segment with a record's fields",
         "x",
         {kOpened, "Loaded persistent stats for 0 packs from file."},
         0},
        {"three records of two packs",
         "A|0|1|2|3|4|5;A|1|1|2|3|4|5;B|0|1|2|3|4|5",
         {kOpened, "Loaded persistent stats for 2 packs from file."},
         2},
        {"legacy lines before the count",
         "A|0|1|3|4|5;B|0|1|3|4|5",
         {kOpened, "Deserialized legacy 6-segment data. Assuming lifetime_attempts_at_best = 10.",
          "Deserialized legacy 6-segment data. Assuming lifetime_attempts_at_best = 10.",
          "Loaded persistent stats for 2 packs from file."},
         2},
    };
    ScopedGlobalConsole legacy_lines_go_here_too;
    for (const auto& c : cases) {
        fs::remove(stats_file_);
        if (c.file) WriteBytes(stats_file_, *c.file);
        plugin_->lifetime_store = SomeStore();  // a load replaces whatever was there
        global_cvar_manager = plugin_->cvar_manager;
        plugin_->LoadPersistentStats();
        EXPECT_EQ(TakeLines(), c.lines) << c.what;
        EXPECT_EQ(plugin_->lifetime_store.size(), c.packs) << c.what;
    }
}

TEST_F(StatsFileTest, FolderInPlaceOfTheFileLoadsAsNoFile) {
    fs::create_directory(stats_file_);
    plugin_->lifetime_store = SomeStore();
    plugin_->LoadPersistentStats();
    EXPECT_EQ(TakeLines(), Lines{kNoFile});
    EXPECT_TRUE(plugin_->lifetime_store.empty());
}

TEST_F(StatsFileTest, SaveThenLoadInANewPluginRestoresTheBests) {
    plugin_->lifetime_store = SomeStore();
    plugin_->lifetime_store["PackA"][0].attempts = 4;  // run fields are not kept
    plugin_->SavePersistentStats();
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
    EXPECT_FALSE(fs::exists(home_ / "data" / "Halvaren.data.tmp"));

    plugin_ = MakePlugin();
    plugin_->LoadPersistentStats();
    EXPECT_EQ(TakeLines(), (Lines{kOpened, "Loaded persistent stats for 2 packs from file."}));
    EXPECT_EQ(SerializePersistentStats(plugin_->lifetime_store),
              SerializePersistentStats(SomeStore()));
    EXPECT_EQ(plugin_->lifetime_store["PackA"][0].attempts, 0);
}

TEST_F(StatsFileTest, SaveOfAnEmptyStoreLeavesTheFile) {
    WriteBytes(stats_file_, "kept");
    plugin_->SavePersistentStats();
    EXPECT_EQ(TakeLines(), Lines{kSkipped});
    EXPECT_EQ(FileBytes(stats_file_), "kept");
}

// A lifetime reset that empties the store must reach the file, or it comes back after a restart.
TEST_F(StatsFileTest, SaveAfterAResetWritesAnEmptyStoreAsZeroBytes) {
    WriteBytes(stats_file_, "A|0|1|2|3|4|5");
    plugin_->SavePersistentStatsEvenIfEmpty();
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    EXPECT_EQ(FileBytes(stats_file_), "");

    plugin_->LoadPersistentStats();
    EXPECT_EQ(TakeLines(), (Lines{kOpened, kEmptyFile}));
}

TEST_F(StatsFileTest, SaveAfterAResetWithBestsLeftWritesThem) {
    plugin_->lifetime_store = SomeStore();
    plugin_->SavePersistentStatsEvenIfEmpty();
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
}

TEST_F(StatsFileTest, SaveIntoAMissingFolderCannotCreateTheFile) {
    plugin_->stats_file = home_ / "missing" / "Halvaren.data";
    plugin_->lifetime_store = SomeStore();
    plugin_->SavePersistentStats();
    EXPECT_EQ(TakeLines(), Lines{kCannotCreate});
    EXPECT_FALSE(fs::exists(home_ / "missing"));
}

TEST_F(StatsFileTest, SaveReplacesATemporaryFileLeftByACrash) {
    WriteBytes(home_ / "data" / "Halvaren.data.tmp", "half a file from a crash");
    plugin_->lifetime_store = SomeStore();
    plugin_->SavePersistentStats();
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
    EXPECT_FALSE(fs::exists(home_ / "data" / "Halvaren.data.tmp"));
}

// --- Unreadable files ---

TEST_F(StatsFileTest, UnreadableFileIsKeptBesideBeforeTheNextSaveReplacesIt) {
    const std::string bad = "A|0|1|2|3|4|5;B|zero|1|2|3|4|5";
    WriteBytes(stats_file_, bad);
    WriteBytes(home_ / "data" / "Halvaren.data.bad", "an older unreadable file");
    plugin_->LoadPersistentStats();
    const std::string kept = stats_file_.string() + ".bad";
    EXPECT_EQ(TakeLines(), (Lines{kOpened, kLoadError + "invalid stoi argument",
                                  "Unreadable stats file kept as: " + kept}));
    EXPECT_TRUE(plugin_->lifetime_store.empty());
    EXPECT_EQ(FileBytes(kept), bad);
    EXPECT_EQ(FileBytes(stats_file_), bad);

    plugin_->lifetime_store = SomeStore();
    plugin_->SavePersistentStats();
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
    EXPECT_EQ(FileBytes(kept), bad);
}

// --- Failures of a save, each step made to fail on purpose ---

// The system's calls, with the one named failing as a full disk, a failing device or a refused
// rename would make it fail. A failing write still puts half of its bytes in the file.
FileOperations FailingAt(const std::string& step, int error) {
    FileOperations operations = SystemFileOperations();
    if (step == "open") {
        operations.open = [error](const fs::path&, const char*) -> std::FILE* {
            errno = error;
            return nullptr;
        };
    } else if (step == "write") {
        operations.write = [error](const void* data, std::size_t size, std::FILE* file) {
            const std::size_t written = std::fwrite(data, 1, size / 2, file);
            errno = error;
            return written;
        };
    } else if (step == "close") {
        operations.close = [error](std::FILE* file) {
            std::fclose(file);
            errno = error;
            return EOF;
        };
    } else if (step == "rename") {
        operations.rename = [error](const fs::path&, const fs::path&) {
            return std::error_code(error, std::generic_category());
        };
    }
    return operations;
}

struct FailureCase {
    const char* step;
    int error;
    std::string line;
};

TEST_F(StatsFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const FailureCase cases[] = {
        {"open", EACCES, kCannotCreate},
        {"open", ENOSPC, kCannotCreate},
        {"write", ENOSPC, kSaveError + std::strerror(ENOSPC)},
        {"close", EIO, kSaveError + std::strerror(EIO)},
        {"close", ENOSPC, kSaveError + std::strerror(ENOSPC)},
        {"rename", EACCES, kSaveError + std::strerror(EACCES)},
        {"rename", EXDEV, kSaveError + std::strerror(EXDEV)},
    };
    const std::string old_text = "Old|0|1|2|3.000000|4.000000|5.000000";
    for (const auto& c : cases) {
        WriteBytes(stats_file_, old_text);
        plugin_->lifetime_store = SomeStore();
        {
            ScopedFileOperations failing(FailingAt(c.step, c.error));
            plugin_->SavePersistentStats();
        }
        EXPECT_EQ(TakeLines(), Lines{c.line}) << c.step << " " << c.error;
        EXPECT_EQ(FileBytes(stats_file_), old_text) << c.step << " " << c.error;
        EXPECT_FALSE(fs::exists(home_ / "data" / "Halvaren.data.tmp")) << c.step;
        EXPECT_EQ(plugin_->lifetime_store.size(), 2u) << "a save never changes the store";
    }
}

TEST_F(StatsFileTest, SaveAfterAFailureWritesEverything) {
    plugin_->lifetime_store = SomeStore();
    {
        ScopedFileOperations failing(FailingAt("write", ENOSPC));
        plugin_->SavePersistentStats();
    }
    plugin_->SavePersistentStats();
    EXPECT_EQ(TakeLines().back(), kSaved);
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
}

TEST_F(StatsFileTest, UnreadableFileThatCannotBeKeptSaysSo) {
    WriteBytes(stats_file_, "A|x|1|2|3|4|5");
    {
        ScopedFileOperations failing(FailingAt("rename", EACCES));
        plugin_->LoadPersistentStats();
    }
    EXPECT_EQ(TakeLines(),
              (Lines{kOpened, kLoadError + "invalid stoi argument",
                     "Could not keep unreadable stats file as: " + stats_file_.string() +
                         ".bad. Error: " + std::strerror(EACCES)}));
    EXPECT_FALSE(fs::exists(home_ / "data" / "Halvaren.data.bad"));
}

}  // namespace
