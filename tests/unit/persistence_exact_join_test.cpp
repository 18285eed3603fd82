// The join of this game's store with a stats file another writer changed, end to end on disk:
// resets that travel whatever the store holds and never write back what they removed, hand-offs
// that survive a file arriving during the save that joins them, and a save that goes ahead where
// no lock can be had. Each game is a StatsFileOnDisk with its store.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/HandOffFile.h"
#include "persistence/StatsFileLock.h"
#include "persistence/StatsText.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using namespace stats_lines;
using ExactJoinTest = StatsFileTest;

std::string Text(const LifetimeStore& store) {
    return SerializePersistentStats(store);
}
// What the file holds, in the order a save writes it.
std::string OnDisk(const fs::path& file) {
    return Text(DeserializePersistentStats(FileBytes(file).value_or("")));
}

const ShotStats kOld = Bests(3, 10, 30.0f, 20.0f, 2.0f);
const ShotStats kOther = Bests(1, 10, 9.0f, 9.0f, 9.0f);
const ShotStats kSinceReset = Bests(1, 2, 2.0f, 1.0f, 1.0f);

// A reset made while another program holds the lock reaches the disk through the closing game's
// hand-off, whatever the store holds after it: nothing, another pack, or the pack played again.
TEST_F(ExactJoinTest, ResetUnderAHeldLockTravelsWhateverTheStoreHolds) {
    struct Case {
        const char* what;
        LifetimeStore file;
        LifetimeStore after_reset;  // the store once P is reset and played on
    };
    const Case cases[] = {
        {"the store left empty", {{"P", {{0, kOld}}}}, {}},
        {"another pack left", {{"P", {{0, kOld}}}, {"Q", {{0, kOther}}}}, {{"Q", {{0, kOther}}}}},
        {"the pack played again", {{"P", {{0, kOld}}}}, {{"P", {{1, kSinceReset}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(home_ / "data")) fs::remove(entry.path());
        WriteBytes(stats_file_, Text(c.file));
        game_ = NewGame();
        game_->Load();
        {
            const StatsFileLock held(stats_file_, LockWait{.tries = 1});
            ASSERT_FALSE(game_->SaveAfterLifetimeReset("P").reset_refused);
            game_->store = c.after_reset;
            game_->SaveAtClose();
        }
        EXPECT_EQ(OnDisk(stats_file_), Text(c.file)) << "the lock was held throughout";
        std::unique_ptr<GameSideOfFile> next = NewGame();
        next->Load();
        EXPECT_EQ(Text(next->store), Text(c.after_reset));
        next->Save();
        EXPECT_EQ(OnDisk(stats_file_), Text(c.after_reset));
    }
}

// A reset's save never writes back the bests it removed, whether the file is the one this game
// last read, or another game saved it since.
TEST_F(ExactJoinTest, ResetNeverWritesBackWhatItRemoved) {
    for (const bool other_saved : {false, true}) {
        SCOPED_TRACE(other_saved ? "another game saved since" : "the file as this game read it");
        WriteBytes(stats_file_, Text({{"P", {{0, kOld}}}, {"Q", {{0, kOld}}}}));
        game_ = NewGame();
        game_->Load();
        LifetimeStore expected = {{"Q", {{0, kOld}}}};
        if (other_saved) {
            std::unique_ptr<GameSideOfFile> other = NewGame();
            other->Load();
            other->store["Q"][1] = kOther;
            other->Save();
            expected["Q"][1] = kOther;
        }
        ASSERT_FALSE(game_->SaveAfterLifetimeReset("P").reset_refused);
        EXPECT_EQ(OnDisk(stats_file_), Text(expected));
        game_->store.erase("P");
        EXPECT_EQ(Text(game_->store), Text(expected)) << "the game takes the other's bests";
        game_->Save();
        EXPECT_EQ(OnDisk(stats_file_), Text(expected));
    }
}

// A reset whose save the lock refused is written by the next save: what was played after the
// click stays, what was there before goes.
TEST_F(ExactJoinTest, ResetRefusedByTheLockKeepsWhatWasPlayedAfterIt) {
    WriteBytes(stats_file_, Text({{"P", {{0, kOld}}}}));
    game_->Load();
    {
        const StatsFileLock held(stats_file_, LockWait{.tries = 1});
        ASSERT_FALSE(game_->SaveAfterLifetimeReset("P").reset_refused);
    }
    game_->store.erase("P");
    game_->store["P"][1] = kSinceReset;
    game_->Save();
    EXPECT_EQ(OnDisk(stats_file_), Text({{"P", {{1, kSinceReset}}}}));
    EXPECT_EQ(Text(game_->store), Text({{"P", {{1, kSinceReset}}}}));
}

// A file put in place between the look and the swap of the save that joins a hand-off: the
// hand-off's bests are joined into it, not taken as the file's and lost with the file it
// replaced.
TEST_F(ExactJoinTest, HandOffSurvivesAFileArrivingDuringTheSaveThatJoinsIt) {
    const LifetimeStore file = {{"A", {{0, kOld}}}};
    WriteBytes(stats_file_, Text(file));
    game_->Load();
    game_->store["G"][0] = kOther;  // played here
    HandOff hand_off;
    hand_off.bests["B"][0] = kOld;
    WriteBytes(Beside(".unsaved"), HandOffFileText(hand_off, 1));
    LifetimeStore arriving = file;  // another PC's file
    arriving["C"][0] = kOther;
    bool synced = false;
    FileOperations operations = SystemFileOperations();
    operations.swap = [&, system = operations.swap](const fs::path& from, const fs::path& to) {
        if (!synced) {
            synced = true;
            WriteBytes(Beside(".synced"), Text(arriving));
            fs::rename(Beside(".synced"), stats_file_);
        }
        return system(from, to);
    };
    {
        ScopedFileOperations sync_client(operations);
        game_->Save();
    }
    LifetimeStore expected = arriving;
    expected["B"][0] = kOld;
    expected["G"][0] = kOther;
    EXPECT_EQ(OnDisk(stats_file_), Text(expected));
    EXPECT_EQ(Text(game_->store), Text(expected));
    EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});
}

#if !defined(_WIN32)
// The lock only orders the writers: where its name cannot be a lock (a folder there), the save
// still happens, with one line that names the lock, and so does the save at close.
TEST_F(ExactJoinTest, SaveGoesAheadWhereNoLockCanBeHad) {
    fs::create_directory(Beside(".lock"));
    game_->store = SomeStore();
    game_->Save();
    const std::string line = SavedWithoutLock(Logged(".lock"), SystemMessage(EISDIR));
    EXPECT_EQ(TakeLines(), (Lines{line, kSaved}));
    EXPECT_EQ(FileBytes(stats_file_), Text(SomeStore()));
    game_->store["PackA"][5] = kOther;
    game_->SaveAtClose();
    EXPECT_EQ(TakeLines(), (Lines{line, kSaved}));
    EXPECT_EQ(OnDisk(stats_file_), Text(game_->store));
}
#endif

}  // namespace
