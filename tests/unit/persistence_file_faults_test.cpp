// Every step of the stats file's load and save made to fail on purpose through the
// file-operations seam, on StatsFileOnDisk with no plugin: the lines returned, that the old file
// is intact, what is left on disk, and how the saves go on once the file can be read again.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/StatsText.h"
#include "tests/support/FailingFiles.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using namespace stats_lines;

const std::string kOldText = "Old|0|1|2|3.000000|4.000000|5.000000";
const std::vector<std::string> kOnlyTheFile = {"Halvaren.data"};

struct Fault {
    const char* step;
    int error;
};

std::string Describe(const Fault& fault) {
    return std::string(fault.step) + " " + SystemMessage(fault.error);
}

// --- Load ---

// Only "no such file" starts fresh and lets saves write; every other failure to read leaves the
// file to every save until it reads again.
TEST_F(StatsFileTest, FileThatCannotBeReadIsNeverReplaced) {
    const Fault faults[] = {
        {"open rb", EACCES}, {"open rb", EBUSY}, {"open rb", EIO},
        {"open rb", EISDIR}, {"read", EIO},      {"read", EISDIR},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(Describe(fault));
        WriteBytes(stats_file_, kOldText);
        {
            ScopedFileOperations failing(FailingAt(fault.step, fault.error));
            game_->Load();
            EXPECT_EQ(TakeLines(),
                      (Lines{kNoFile, Unreadable(Logged(), SystemMessage(fault.error))}));
            EXPECT_TRUE(game_->store.empty());

            game_->store = SomeStore();
            game_->Save();
            game_->SaveAfterLifetimeReset("PackA");
            EXPECT_EQ(TakeLines(), (Lines{LeftUnread(Logged()), LeftUnread(Logged())}));
        }
        EXPECT_EQ(FileBytes(stats_file_), kOldText);
        EXPECT_EQ(LeftOnDisk(), kOnlyTheFile);
    }
}

TEST_F(StatsFileTest, NoSuchFileStartsFreshAndSaves) {
    WriteBytes(stats_file_, kOldText);
    {
        ScopedFileOperations failing(FailingAt("open rb", ENOENT));
        game_->Load();
    }
    EXPECT_EQ(TakeLines(), Lines{kNoFile});
    game_->store = SomeStore();
    game_->Save();
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
}

// Once the file reads again, the next save loads it as a load would and joins the bests made
// meanwhile to it: a better run of this session wins, a worse one leaves the file's best, packs
// not played come back, and a pack reset meanwhile stays reset. The store keeps its runs.
TEST_F(StatsFileTest, SaveAfterTheFileReadsAgainJoinsTheSessionsBests) {
    LifetimeStore on_disk;
    on_disk["PackA"][0] = Bests(5, 10, 50.0f, 40.0f, 4.0f);
    on_disk["PackA"][1] = Bests(4, 10, 30.0f, 20.0f, 3.0f);
    on_disk["PackB"][0] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    on_disk["PackR"][0] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
    const std::string file_text = SerializePersistentStats(on_disk);
    WriteBytes(stats_file_, file_text);
    {
        ScopedFileOperations locked(FailingAt("open rb", EACCES));
        game_->Load();
        game_->store["PackA"][0] = Bests(6, 10, 70.0f, 60.0f, 5.0f);  // better: more successes
        game_->store["PackA"][1] = Bests(2, 10, 10.0f, 10.0f, 1.5f);  // worse, but less boost
        game_->store["PackA"][1].attempts = 3;
        game_->store["PackC"][0] = Bests(1, 1, 1.0f, 1.0f, 1.0f);
        game_->SaveAfterLifetimeReset("PackR");
        TakeLines();
    }
    EXPECT_EQ(FileBytes(stats_file_), file_text);

    const StatsFileOnDisk::Saved saved = game_->Save();
    EXPECT_EQ(TakeLines(),
              (Lines{kOpened, KeptBeforeReset(Logged(".before-reset")), Loaded("3"), kSaved}));
    EXPECT_EQ(FileBytes(Beside(".before-reset")), file_text) << "PackR's records are kept";
    LifetimeStore joined;
    joined["PackA"][0] = Bests(6, 10, 70.0f, 60.0f, 4.0f);
    joined["PackA"][1] = Bests(4, 10, 30.0f, 20.0f, 1.5f);
    joined["PackB"][0] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    joined["PackC"][0] = Bests(1, 1, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(joined));
    ASSERT_TRUE(saved.joined.contains("PackA") && saved.joined.at("PackA").contains(1));
    EXPECT_TRUE(
        stats_records::SameRecord(*saved.joined.at("PackA").at(1).after, joined["PackA"][1]));
    EXPECT_EQ(game_->store["PackA"][1].lifetime_best_successes, 4);
    EXPECT_EQ(game_->store["PackA"][1].attempts, 3) << "the run in progress stays";

    game_->Save();
    EXPECT_EQ(TakeLines(), Lines{kSaved}) << "the file is read again only once";
}

// --- Save ---

TEST_F(StatsFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const Fault faults[] = {
        {"open wbx", EACCES}, {"open wbx", ENOSPC}, {"open wbx", EROFS}, {"write", ENOSPC},
        {"write", EIO},       {"flush", EIO},       {"flush", ENOSPC},   {"close", EIO},
        {"close", ENOSPC},    {"rename", EACCES},   {"rename", EXDEV},   {"rename", EBUSY},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(Describe(fault));
        WriteBytes(stats_file_, kOldText);
        game_->Load();  // else the save joins the file's bests, as another's
        TakeLines();
        game_->store = SomeStore();
        {
            ScopedFileOperations failing(FailingAt(fault.step, fault.error));
            game_->Save();
        }
        const Lines expected = std::string(fault.step) == "open wbx"
                                   ? Lines{kCannotCreate}
                                   : Lines{SaveError(SystemMessage(fault.error))};
        EXPECT_EQ(TakeLines(), expected);
        EXPECT_EQ(FileBytes(stats_file_), kOldText);
        EXPECT_EQ(LeftOnDisk(), kOnlyTheFile);
        EXPECT_EQ(game_->store.size(), 2u) << "a save never changes the store";

        game_->Save();
        EXPECT_EQ(TakeLines(), Lines{kSaved});
        EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
    }
}

// Another program's temporary file is never opened: a name found taken is passed over.
TEST_F(StatsFileTest, SaveCreatesItsTemporaryFileUnderANameNoOneHas) {
    std::vector<fs::path> tried;
    FileOperations operations = SystemFileOperations();
    operations.open = [&tried, system = operations.open](const fs::path& path, const char* mode,
                                                         std::error_code& error) -> std::FILE* {
        if (path.extension() == ".lock") return system(path, mode, error);
        if (std::string(mode) == "wbx") tried.push_back(path);
        if (tried.size() <= 2) {
            WriteBytes(path, "another program's half file");
            error = std::make_error_code(std::errc::file_exists);
            return nullptr;
        }
        return system(path, mode, error);
    };
    game_->store = SomeStore();
    {
        ScopedFileOperations taken(operations);
        game_->Save();
    }
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    ASSERT_EQ(tried.size(), 3u);
    EXPECT_EQ(std::set<fs::path>(tried.begin(), tried.end()).size(), 3u);
    EXPECT_EQ(FileBytes(tried[0]), "another program's half file");
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
}

// --- Copies that cannot be kept ---

// A copy that cannot be written is named in its line by the name it would have had: the first
// one free.
TEST_F(StatsFileTest, CopyThatCannotBeKeptIsNamedByTheFirstFreeName) {
    WriteBytes(Beside(".bad"), "an earlier copy");
    WriteBytes(stats_file_, "A|x|1|2|3|4|5");
    ScopedFileOperations failing(FailingAt("open wbx", EACCES));
    game_->Load();
    EXPECT_EQ(TakeLines().back(), NotKeptAsBad(Logged(".bad.2"), SystemMessage(EACCES)));
}

// An unreadable file whose copy cannot be kept is left as an unreadable one: no save replaces it
// until a later one keeps the copy.
TEST_F(StatsFileTest, UnreadableFileThatCannotBeKeptIsLeft) {
    const Fault faults[] = {
        {"open wbx", EACCES},
        {"write", ENOSPC},
        {"flush", EIO},
        {"close", EIO},
    };
    const std::string bad = "A|x|1|2|3|4|5";
    for (const Fault& fault : faults) {
        SCOPED_TRACE(Describe(fault));
        fs::remove(Beside(".bad"));
        WriteBytes(stats_file_, bad);
        {
            ScopedFileOperations failing(FailingAt(fault.step, fault.error));
            game_->Load();
            EXPECT_EQ(TakeLines(),
                      (Lines{kOpened, LoadError("invalid stoi argument"),
                             NotKeptAsBad(Logged(".bad"), SystemMessage(fault.error))}));
            game_->store = SomeStore();
            game_->Save();
            EXPECT_EQ(TakeLines(), Lines{LeftUnread(Logged())});
        }
        EXPECT_EQ(FileBytes(stats_file_), bad);
        EXPECT_EQ(LeftOnDisk(), kOnlyTheFile);

        game_->Save();
        EXPECT_EQ(TakeLines(), (Lines{kOpened, LoadError("invalid stoi argument"),
                                      KeptAsBad(Logged(".bad")), kSaved}));
        EXPECT_EQ(FileBytes(Beside(".bad")), bad);
        EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
    }
}

TEST_F(StatsFileTest, FileWithSkippedSegmentsThatCannotBeKeptIsLeft) {
    const std::string one_a_line = "A|0|1|2|3|4|5\nB|0|1|2|3|4|5";
    WriteBytes(stats_file_, one_a_line);
    game_->Load();
    TakeLines();
    game_->store = SomeStore();
    {
        ScopedFileOperations failing(FailingAt("open wbx", ENOSPC));
        game_->Save();
    }
    EXPECT_EQ(TakeLines(), (Lines{SegmentsNotKept(Logged(".bad"), SystemMessage(ENOSPC)),
                                  LeftUnread(Logged())}));
    EXPECT_EQ(FileBytes(stats_file_), one_a_line);
    EXPECT_EQ(LeftOnDisk(), kOnlyTheFile);

    game_->Save();
    EXPECT_EQ(TakeLines(), (Lines{kOpened, Loaded("0"),
                                  SegmentsKept("1 unreadable segment", Logged(".bad")), kSaved}));
    EXPECT_EQ(FileBytes(Beside(".bad")), one_a_line);
}

// A reset whose copy of the file cannot be written does not happen: one line says so, the save
// says it was refused, and the file and the folder stay as they were.
TEST_F(StatsFileTest, LifetimeResetWhoseCopyCannotBeKeptIsRefused) {
    const Fault faults[] = {{"open wbx", ENOSPC}, {"write", ENOSPC}, {"flush", EIO}};
    for (const Fault& fault : faults) {
        SCOPED_TRACE(Describe(fault));
        WriteBytes(stats_file_, kOldText);
        game_->Load();
        TakeLines();
        StatsFileOnDisk::Saved saved;
        {
            ScopedFileOperations failing(FailingAt(fault.step, fault.error));
            saved = game_->SaveAfterLifetimeReset("Old");
        }
        EXPECT_EQ(TakeLines(),
                  Lines{ResetRefused(Logged(".before-reset"), SystemMessage(fault.error))});
        EXPECT_TRUE(saved.reset_refused);
        EXPECT_EQ(FileBytes(stats_file_), kOldText);
        EXPECT_EQ(LeftOnDisk(), kOnlyTheFile);
    }
}

}  // namespace
