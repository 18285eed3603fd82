// The join of this game's store with a stats file another writer changed, end to end on disk:
// resets that travel whatever the store holds and never write back what they removed, hand-offs
// that survive a file arriving during the save that joins them, and a save that goes ahead where
// no lock can be had. Each game is a StatsFileOnDisk with its store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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

// The copy a reset keeps holds what the hand-offs beside the file hold, joined as the next save
// joins them, so that putting the copy back undoes the reset whole; the reset itself removes the
// pack's bests from the hand-offs too.
TEST_F(ExactJoinTest, ResetsCopyHoldsTheHandOffsBests) {
    const LifetimeStore file = {{"P", {{0, kOld}}}, {"Q", {{0, kOld}}}};
    WriteBytes(stats_file_, Text(file));
    game_->Load();
    HandOff hand_off;
    hand_off.bests["P"][1] = kOther;
    hand_off.bests["Q"][1] = kOther;
    WriteBytes(Beside(".unsaved"), HandOffFileText(hand_off, 1));
    TakeLines();
    ASSERT_FALSE(game_->SaveAfterLifetimeReset("P").reset_refused);
    const Lines lines = TakeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), KeptBeforeReset(Logged(".before-reset")));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), JoinedKept(Logged(".unsaved"))), 1)
        << "joined once, by the save";
    LifetimeStore kept = file;
    kept["P"][1] = kOther;
    kept["Q"][1] = kOther;
    EXPECT_EQ(FileBytes(Beside(".before-reset")), Text(kept));
    EXPECT_EQ(OnDisk(stats_file_), Text({{"Q", {{0, kOld}, {1, kOther}}}}));
    EXPECT_EQ(LeftOnDisk(),
              (std::vector<std::string>{"Halvaren.data", "Halvaren.data.before-reset"}));

    // With no stats file, the copy holds the hand-off's bests alone.
    for (const auto& entry : fs::directory_iterator(home_ / "data")) fs::remove(entry.path());
    WriteBytes(Beside(".unsaved"), HandOffFileText(hand_off, 2));
    game_ = NewGame();
    game_->Load();
    fs::remove(stats_file_);
    ASSERT_FALSE(game_->SaveAfterLifetimeReset("P").reset_refused);
    EXPECT_EQ(FileBytes(Beside(".before-reset")), Text(hand_off.bests));
    EXPECT_EQ(OnDisk(stats_file_), Text({{"Q", {{1, kOther}}}}));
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

// Another program puts `text` in place of the file, as a sync client does: a new file renamed
// over it.
void PutInPlace(const fs::path& file, const std::string& text) {
    WriteBytes(file.string() + ".synced", text);
    fs::rename(file.string() + ".synced", file);
}

// After any join, even with the very bytes loaded put back: a least boost the file holds as
// "nan" (no goal yet) gives way to one reached here; the set-up's clean-ups (a least boost below
// 1.0 forgotten, a shot beyond the pack's count dropped) stay done; and a copy from before this
// game's last save takes back none of what this game moved past.
TEST_F(ExactJoinTest, JoinKeepsWhatThisGameDid) {
    const ShotStats reached = Bests(3, 10, 30.0f, 20.0f, 3.0f);
    const ShotStats moved_on = Bests(4, 10, 30.0f, 20.0f, 2.0f);
    const ShotStats forgotten = Bests(3, 10, 30.0f, 20.0f, kNewRecordMinBoost);
    const std::string nan_file = "P|0|3|10|30.000000|20.000000|nan";
    struct Case {
        const char* what;
        std::string file;                          // as loaded
        std::function<void(LifetimeStore&)> play;  // what this game does after the load
        std::string there;                         // the file another program then puts in place
        LifetimeStore expected;
    };
    const Case cases[] = {
        {"a least boost of nan, one reached here",
         nan_file,
         [&](LifetimeStore& store) { store["P"][0] = reached; },
         nan_file + ";Q|0|1|10|9.000000|9.000000|9.000000",
         {{"P", {{0, reached}}}, {"Q", {{0, kOther}}}}},
        {"a least boost below 1.0 forgotten at set-up",
         "P|0|3|10|30.000000|20.000000|0.500000",
         [](LifetimeStore& store) { store["P"][0].lifetime_best_min_boost = kNewRecordMinBoost; },
         "P|0|3|10|30.000000|20.000000|0.500000",
         {{"P", {{0, forgotten}}}}},
        {"a shot beyond the pack's count dropped",
         Text({{"P", {{0, kOld}, {7, kOther}}}}),
         [](LifetimeStore& store) { store["P"].erase(7); },
         Text({{"P", {{0, kOld}, {7, kOther}}}}),
         {{"P", {{0, kOld}}}}},
        {"a copy from before the last save put back, with a new shot there",
         Text({{"P", {{1, kOld}}}}),
         [&](LifetimeStore& store) {
             store["P"][1] = moved_on;
             game_->Save();
         },
         Text({{"P", {{1, kOld}, {2, kOther}}}}),
         {{"P", {{1, moved_on}, {2, kOther}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(stats_file_, c.file);
        game_ = NewGame();
        game_->Load();
        c.play(game_->store);
        PutInPlace(stats_file_, c.there);
        game_->Save();
        EXPECT_EQ(OnDisk(stats_file_), Text(c.expected));
        EXPECT_EQ(Text(game_->store), Text(c.expected)) << "and in memory";
    }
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

namespace {

// A pack another game reset (the file holds nothing of it now) leaves this game's store whole:
// no empty table stays behind.
TEST_F(ExactJoinTest, PackAnotherGameEmptiedLeavesTheStore) {
    WriteBytes(stats_file_, Text({{"P", {{0, kOld}}}, {"Q", {{0, kOld}}}}));
    game_->Load();
    std::unique_ptr<GameSideOfFile> other = NewGame();
    other->Load();
    ASSERT_FALSE(other->SaveAfterLifetimeReset("P").reset_refused);
    game_->store["Q"][1] = kOther;
    game_->Save();
    EXPECT_EQ(game_->store.count("P"), 0u);
    EXPECT_EQ(OnDisk(stats_file_), Text({{"Q", {{0, kOld}, {1, kOther}}}}));
}

// A shot played again after this game's reset, to the very figures it held before, is this
// game's record: a later join with a file another game wrote keeps it.
TEST_F(ExactJoinTest, ShotReplayedToItsOldFiguresAfterAResetSurvivesAJoin) {
    WriteBytes(stats_file_, Text({{"P", {{0, kOld}}}, {"Q", {{0, kOld}}}}));
    game_->Load();
    ASSERT_FALSE(game_->SaveAfterLifetimeReset("P").reset_refused);
    game_->store.erase("P");
    game_->store["P"][0] = kOld;
    std::unique_ptr<GameSideOfFile> other = NewGame();
    other->Load();
    other->store["Q"][1] = kOther;
    other->Save();
    game_->Save();
    const LifetimeStore expected = {{"P", {{0, kOld}}}, {"Q", {{0, kOld}, {1, kOther}}}};
    EXPECT_EQ(OnDisk(stats_file_), Text(expected));
    EXPECT_EQ(Text(game_->store), Text(expected));
}

// Bests a load joined from a hand-off are this game's to write: an older copy of the file put
// in place before the save takes none of them away.
TEST_F(ExactJoinTest, HandOffJoinedAtTheLoadReachesTheFileOverAnOlderCopy) {
    const LifetimeStore file = {{"P", {{0, kOld}}}};
    WriteBytes(stats_file_, Text(file));
    HandOff hand_off;
    hand_off.bests["P"][1] = kOther;
    WriteBytes(Beside(".unsaved"), HandOffFileText(hand_off, 1));
    game_->Load();
    PutInPlace(stats_file_, Text(file));  // a sync client's copy of the same file
    game_->Save();
    const LifetimeStore expected = {{"P", {{0, kOld}, {1, kOther}}}};
    EXPECT_EQ(OnDisk(stats_file_), Text(expected));
    EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});
}

// A run played before the click never comes back after the reset: not when its save was
// refused by the lock and the reset's too, not through a hand-off this game left earlier, and
// not through a copy of the file from before the reset that a sync client puts back, however
// the reset reached the disk. What was played after the click stays.
TEST_F(ExactJoinTest, RunPlayedBeforeTheClickStaysReset) {
    struct Case {
        const char* what;
        bool run_saved;      // the run's save made (else refused by the lock)
        bool reset_saved;    // the reset's save made (else refused by the lock)
        bool left_beside;    // the run left in a hand-off by the session before
        bool copy_put_back;  // the file as it stood before the reset put back after it
    };
    const Case cases[] = {
        {"run and reset saved", true, true, false, false},
        {"run and reset saved, old copy put back", true, true, false, true},
        {"run saved, reset held, old copy put back", true, false, false, true},
        {"run held, reset saved", false, true, false, false},
        {"run and reset held", false, false, false, false},
        {"run held, reset held, old copy put back", false, false, false, true},
        {"run left beside, reset saved", false, true, true, false},
        {"run left beside, reset held", false, false, true, false},
        {"run left beside, reset saved, old copy put back", false, true, true, true},
    };
    const LifetimeStore file = {{"P", {{0, kOld}}}, {"Q", {{0, kOld}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(home_ / "data")) fs::remove(entry.path());
        WriteBytes(stats_file_, Text(file));
        game_ = NewGame();
        game_->Load();
        if (c.left_beside) {
            game_->store["P"][1] = kOther;
            {
                const StatsFileLock held(stats_file_, LockWait{.tries = 1});
                game_->SaveAtClose();
            }
            ASSERT_TRUE(fs::exists(Beside(".unsaved")));
            game_ = NewGame();
            game_->Load();
            ASSERT_EQ(game_->store["P"].count(1), 1u);
        } else {
            game_->store["P"][1] = kOther;
            std::optional<StatsFileLock> held;
            if (!c.run_saved) held.emplace(stats_file_, LockWait{.tries = 1});
            game_->Save();
        }
        const std::string before_reset = FileBytes(stats_file_).value_or("");
        {
            std::optional<StatsFileLock> held;
            if (!c.reset_saved) held.emplace(stats_file_, LockWait{.tries = 1});
            ASSERT_FALSE(game_->SaveAfterLifetimeReset("P").reset_refused);
            game_->store.erase("P");
        }
        game_->store["P"][2] = kSinceReset;
        game_->Save();
        if (c.copy_put_back) {
            PutInPlace(stats_file_, before_reset);
            game_->Save();
        }
        std::unique_ptr<GameSideOfFile> next = NewGame();
        next->Load();
        const LifetimeStore on_disk = DeserializePersistentStats(FileBytes(stats_file_).value());
        for (const LifetimeStore* store :
             {&on_disk, &std::as_const(game_->store), &std::as_const(next->store)}) {
            const auto pack = store->find("P");
            if (pack == store->end()) continue;
            EXPECT_EQ(pack->second.count(0), 0u) << "the file's bests from before the click";
            EXPECT_EQ(pack->second.count(1), 0u) << "the run played before the click";
        }
        // An older copy put back lacks the shot played after the click, which a join takes as
        // that shot removed there: the same as for a pack never reset.
        if (c.copy_put_back) continue;
        const LifetimeStore expected = {{"P", {{2, kSinceReset}}}, {"Q", {{0, kOld}}}};
        EXPECT_EQ(Text(on_disk), Text(expected));
        EXPECT_EQ(Text(game_->store), Text(expected));
        EXPECT_EQ(Text(next->store), Text(expected));
    }
}

// A reset that takes the file's last pack leaves it empty; another game that loaded the file
// before the click joins that empty file as one holding nothing, so the bests from before the
// click stay reset, and only a run of its own the file never held stays (played there, it is
// that game's to bring, whenever it was played). Here the other game's run was held by a lock.
TEST_F(ExactJoinTest, FileEmptiedByAResetStaysResetForAnotherGame) {
    struct Case {
        const char* what;
        LifetimeStore file;
        LifetimeStore expected;  // after the other game's save
    };
    const Case cases[] = {
        {"the file emptied", {{"P", {{0, kOld}}}}, {{"P", {{1, kOther}}}}},
        {"another pack left",
         {{"P", {{0, kOld}}}, {"Q", {{0, kOld}}}},
         {{"P", {{1, kOther}}}, {"Q", {{0, kOld}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(home_ / "data")) fs::remove(entry.path());
        WriteBytes(stats_file_, Text(c.file));
        game_ = NewGame();
        game_->Load();
        std::unique_ptr<GameSideOfFile> other = NewGame();
        other->Load();
        other->store["P"][1] = kOther;
        {
            const StatsFileLock held(stats_file_, LockWait{.tries = 1});
            other->Save();
        }
        ASSERT_FALSE(game_->SaveAfterLifetimeReset("P").reset_refused);
        game_->store.erase("P");
        other->Save();
        EXPECT_EQ(OnDisk(stats_file_), Text(c.expected));
        EXPECT_EQ(Text(other->store), Text(c.expected));
        game_->Save();  // with nothing to save it leaves the file; else it joins it
        EXPECT_EQ(OnDisk(stats_file_), Text(c.expected));
    }
}

// Only an empty file stands for a store with nothing left: one another program wrote that does
// not convert is kept aside and replaced with this game's bests, none of them taken as removed.
TEST_F(ExactJoinTest, ChangedFileThatDoesNotConvertTakesNoBestsAway) {
    const LifetimeStore file = {{"P", {{0, kOld}}}, {"Q", {{0, kOld}}}};
    WriteBytes(stats_file_, Text(file));
    game_->Load();
    PutInPlace(stats_file_, "P|x|1|2|3|4|5");
    game_->Save();
    EXPECT_EQ(OnDisk(stats_file_), Text(file));
    EXPECT_EQ(Text(game_->store), Text(file));
    EXPECT_EQ(FileBytes(Beside(".bad")), "P|x|1|2|3|4|5");
}

// Saves told nothing of what changed compare every record: two in a row both write.
TEST_F(ExactJoinTest, SavesWithNoChangedPacksBothWrite) {
    StatsFileOnDisk disk(stats_file_, Logged());
    disk.Load();
    LifetimeStore store = {{"P", {{0, kOld}}}};
    EXPECT_EQ(disk.Save(store).lines, Lines{kSaved});
    EXPECT_EQ(OnDisk(stats_file_), Text(store));
    store["P"][0] = kOther;
    EXPECT_EQ(disk.Save(store).lines, Lines{kSaved});
    EXPECT_EQ(OnDisk(stats_file_), Text(store));
}

// A lock held for less than the tries makes the save wait, then succeed.
TEST_F(ExactJoinTest, LockHeldBrieflyMakesTheSaveWaitAndSucceed) {
    GameSideOfFile game(stats_file_, LockWait{.tries = 200, .pause = std::chrono::milliseconds(1)});
    game.store = SomeStore();
    auto held = std::make_unique<StatsFileLock>(stats_file_, LockWait{.tries = 1});
    ASSERT_EQ(held->outcome(), StatsFileLock::Outcome::kTaken);
    std::thread release([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        held.reset();
    });
    game.Save();
    release.join();
    EXPECT_EQ(game.TakeLines(), Lines{kSaved});
    EXPECT_EQ(FileBytes(stats_file_), Text(SomeStore()));
}

// Where the file system cannot swap, a save still replaces the file.
TEST_F(ExactJoinTest, WithoutASwapTheSaveStillReplacesTheFile) {
    WriteBytes(stats_file_, Text({{"P", {{0, kOld}}}}));
    game_->Load();
    game_->store["P"][0] = kOther;
    FileOperations operations = SystemFileOperations();
    operations.swap = [](const fs::path&, const fs::path&) {
        return std::make_error_code(std::errc::operation_not_supported);
    };
    {
        ScopedFileOperations no_swap(operations);
        game_->Save();
    }
    EXPECT_EQ(TakeLines().back(), kSaved);
    EXPECT_EQ(OnDisk(stats_file_), Text({{"P", {{0, kOther}}}}));
    EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});
}

}  // namespace

namespace {

// With one writer an empty store is still not written, as before: only a reset on its way to the
// disk, or a hand-off the load joined, makes a save write one.
TEST_F(ExactJoinTest, EmptyStoreIsWrittenOnlyForAResetOrAHandOff) {
    const std::string file = Text({{"P", {{0, kOld}}}});
    WriteBytes(stats_file_, file);
    game_->Load();
    game_->store.clear();
    TakeLines();
    game_->Save();
    EXPECT_EQ(TakeLines(), Lines{kNothingToSave});
    EXPECT_EQ(FileBytes(stats_file_), file);
}

}  // namespace
