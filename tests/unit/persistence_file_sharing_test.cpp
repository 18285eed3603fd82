// The stats file shared with other writers: the lock beside it, the file read again and joined
// when someone else changed it (another instance, a sync client), the file examined at every
// save (something else in its place, a file made read-only), and the seam's order of a save.
// Each game is a StatsFileOnDisk with its store, no plugin.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "persistence/FileOperations.h"
#include "persistence/HandOffFile.h"
#include "persistence/PlatformFiles.h"
#include "persistence/StatsFileLock.h"
#include "persistence/StatsText.h"
#include "stats/LifetimeBest.h"
#include "stats/ShotRules.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using namespace stats_lines;

void MakeOld(const fs::path& file, std::chrono::minutes age) {
    fs::last_write_time(file, fs::last_write_time(file) - age);
}

using StatsFileSharingTest = StatsFileTest;

// A hand-off file's content as its end mark vouches for it; "not whole" when it does not.
std::string KeptHandOff(const fs::path& file) {
    const std::optional<HandOffFileContent> content =
        ReadHandOffFileText(FileBytes(file).value_or(""));
    return content ? SerializeHandOff(content->hand_off) : "not whole";
}

// --- The lock ---

// A lock file left by any earlier game, whatever it holds, is no lock: only the system's lock
// on it, held while a save runs, is. A held lock names its holder in the log when it can.
struct LockCase {
    const char* what;
    std::optional<std::string> lock;  // what the lock file holds; nothing: no lock file
    bool held;                        // another save holds the system's lock on it
    std::string holder;               // what the line says of the holder
};

TEST_F(StatsFileSharingTest, SaveTakesTheLockUnlessAWriterHoldsIt) {
    const std::string alive = std::to_string(CurrentProcessId()) + "\n";
    const std::string gone = std::to_string(EndedProcessId()) + "\n";
    const LockCase cases[] = {
        {"no lock file", std::nullopt, false, ""},
        {"left by a game that ended", gone, false, ""},
        {"left empty by a game killed as it took it", "", false, ""},
        {"naming a running process, but not held", alive, false, ""},
        {"held, naming its holder", alive, true,
         " (process " + alive.substr(0, alive.size() - 1) + ")"},
        {"held, naming no one", "", true, ""},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(stats_file_, "Old|0|1|2|3|4|5");
        fs::remove(Beside(".lock"));
        game_->Load();
        TakeLines();
        if (c.lock) WriteBytes(Beside(".lock"), *c.lock);
        std::optional<StatsFileLock> other;
        if (c.held) {
            other.emplace(stats_file_, LockWait{.tries = 1});
            ASSERT_EQ(other->outcome(), StatsFileLock::Outcome::kTaken);
            WriteBytes(Beside(".lock"), *c.lock);  // as its holder wrote it
        }
        game_->store = SomeStore();
        game_->Save();
        if (!c.held) {
            EXPECT_EQ(TakeLines(), Lines{kSaved});
            EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
            EXPECT_EQ(FileBytes(Beside(".lock")), alive) << "names the last holder";
        } else {
            EXPECT_EQ(TakeLines(), Lines{LockHeld(Logged(".lock"), c.holder)});
            EXPECT_EQ(FileBytes(stats_file_), "Old|0|1|2|3|4|5");
            other.reset();
            game_->Save();
            EXPECT_EQ(TakeLines(), Lines{kSaved}) << "released with its holder";
        }
    }
}

// A game closing while another holds the lock past the wait keeps what it changed in a file of
// its own beside the stats file; the next load or save of any game joins it, the save removes it.
TEST_F(StatsFileSharingTest, ClosingWhileTheLockIsHeldKeepsTheSessionsBestsForTheNextSave) {
    LifetimeStore loaded;
    loaded["PackA"][0] = Bests(3, 10, 30.0f, 20.0f, 2.0f);
    loaded["PackA"][1] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    const std::string loaded_text = SerializePersistentStats(loaded);
    LifetimeStore played;  // what the closing game changed
    played["PackA"][0] = Bests(5, 10, 40.0f, 30.0f, 2.0f);
    for (const bool next_is_a_load : {true, false}) {
        fs::remove(Beside(".unsaved"));
        WriteBytes(stats_file_, loaded_text);
        std::unique_ptr<GameSideOfFile> next = NewGame();
        next->Load();  // before the other closes: it joins the kept bests at its save
        game_->Load();
        TakeLines();
        game_->store["PackA"][0] = played["PackA"][0];
        {
            const StatsFileLock held(stats_file_, LockWait{.tries = 1});
            game_->SaveAtClose();
        }
        EXPECT_EQ(TakeLines(),
                  (Lines{LockHeld(Logged(".lock"),
                                  " (process " + std::to_string(CurrentProcessId()) + ")"),
                         KeptForNextSave(Logged(".unsaved"))}))
            << next_is_a_load;
        EXPECT_EQ(FileBytes(stats_file_), loaded_text);
        EXPECT_EQ(KeptHandOff(Beside(".unsaved")), SerializePersistentStats(played));

        const std::string joined_line = JoinedKept(Logged(".unsaved"));
        if (next_is_a_load) {
            next->Load();
            EXPECT_EQ(next->TakeLines().back(), joined_line);
        }
        next->TakeLines();
        next->Save();
        const Lines lines = next->TakeLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(std::find(lines.begin(), lines.end(), joined_line), lines.end())
            << next_is_a_load;
        EXPECT_EQ(lines.back(), kSaved) << next_is_a_load;
        LifetimeStore expected = loaded;
        expected["PackA"][0] = played["PackA"][0];
        EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(expected)) << next_is_a_load;
        EXPECT_EQ(SerializePersistentStats(next->store), SerializePersistentStats(expected))
            << next_is_a_load << ": the next game shows them";
        EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"}) << next_is_a_load;
    }
}

// A lifetime reset made while another program held the lock all along goes with the closing
// game's hand-off as a reset: the next game, loading after it or running since before it,
// drops the pack's old bests and keeps only what was played since the reset.
TEST_F(StatsFileSharingTest, ResetWhileTheLockIsHeldGoesWithTheClosingGamesBests) {
    LifetimeStore loaded;
    loaded["P"][0] = Bests(3, 10, 30.0f, 20.0f, 2.0f);
    loaded["Q"][0] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    const ShotStats since_reset = Bests(1, 2, 2.0f, 1.0f, 1.0f);
    LifetimeStore expected;
    expected["P"][1] = since_reset;
    expected["Q"] = loaded["Q"];
    for (const bool next_is_a_load : {true, false}) {
        SCOPED_TRACE(next_is_a_load ? "the next game loads after" : "the next game ran before");
        fs::remove(Beside(".unsaved"));
        WriteBytes(stats_file_, SerializePersistentStats(loaded));
        std::unique_ptr<GameSideOfFile> next = NewGame();
        next->Load();
        game_->Load();
        {
            const StatsFileLock held(stats_file_, LockWait{.tries = 1});
            if (!game_->SaveAfterLifetimeReset("P").reset_refused) game_->store.erase("P");
            game_->store["P"][1] = since_reset;
            game_->SaveAtClose();
        }
        EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(loaded));
        EXPECT_EQ(KeptHandOff(Beside(".unsaved")),
                  SerializeHandOff({{"P"}, {{"P", {{1, since_reset}}}}}));

        if (next_is_a_load) {
            next->Load();
            EXPECT_EQ(SerializePersistentStats(next->store), SerializePersistentStats(expected));
        }
        next->Save();
        EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(expected));
        EXPECT_EQ(SerializePersistentStats(next->store), SerializePersistentStats(expected));
        EXPECT_FALSE(fs::exists(Beside(".unsaved")));
    }
}

// The lock is held while the file is put in place, and released after, whether that worked or
// not.
TEST_F(StatsFileSharingTest, LockIsHeldWhileTheFileIsReplacedAndReleasedAfter) {
    for (const bool swap_fails : {false, true}) {
        std::optional<StatsFileLock::Outcome> at_swap;
        FileOperations operations = SystemFileOperations();
        operations.swap = [&, system = operations.swap](const fs::path& from, const fs::path& to) {
            at_swap = StatsFileLock(stats_file_, LockWait{.tries = 1}).outcome();
            if (swap_fails) return std::make_error_code(std::errc::io_error);
            return system(from, to);
        };
        WriteBytes(stats_file_, "Old|0|1|2|3|4|5");
        game_->Load();
        game_->store = SomeStore();
        {
            ScopedFileOperations observed(operations);
            game_->Save();
        }
        EXPECT_EQ(at_swap, StatsFileLock::Outcome::kHeld) << swap_fails;
        EXPECT_EQ(StatsFileLock(stats_file_, LockWait{.tries = 1}).outcome(),
                  StatsFileLock::Outcome::kTaken)
            << swap_fails;
        EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"}) << swap_fails;
        TakeLines();
    }
}

// The flush of the temporary file is what makes the swap safe after a power cut.
TEST_F(StatsFileSharingTest, TemporaryFileIsFlushedAndClosedBeforeTheSwap) {
    std::vector<std::string> calls;
    std::FILE* temporary = nullptr;
    FileOperations operations = SystemFileOperations();
    operations.open = [&, system = operations.open](const fs::path& path, const char* mode,
                                                    std::error_code& error) {
        std::FILE* file = system(path, mode, error);
        if (path.string().find(".tmp-") != std::string::npos) temporary = file;
        return file;
    };
    operations.flush = [&, system = operations.flush](std::FILE* file) {
        if (file == temporary) calls.push_back("flush");
        return system(file);
    };
    operations.close = [&, system = operations.close](std::FILE* file) {
        if (file == temporary) calls.push_back("close");
        return system(file);
    };
    operations.swap = [&, system = operations.swap](const fs::path& from, const fs::path& to) {
        calls.push_back("swap");
        return system(from, to);
    };
    WriteBytes(stats_file_, "Old|0|1|2|3|4|5");
    game_->Load();
    TakeLines();
    game_->store = SomeStore();
    {
        ScopedFileOperations observed(operations);
        game_->Save();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"flush", "close", "swap"}));
    EXPECT_EQ(TakeLines(), Lines{kSaved});
}

// --- Change detection and the join ---

struct ChangeCase {
    const char* what;
    std::function<void()> change;  // what happens to the file after the load
    Lines lines;                   // of the save that follows
    LifetimeStore file;            // what the file holds after it
};

// The session played PackA shot 0 to 6/8; the file held 5/10 for it at the load.
TEST_F(StatsFileSharingTest, SaveJoinsWhatChangedSinceTheLoad) {
    LifetimeStore loaded;
    loaded["PackA"][0] = Bests(5, 10, 50.0f, 40.0f, 4.0f);
    LifetimeStore session = loaded;
    session["PackA"][0] = Bests(6, 8, 60.0f, 50.0f, 4.0f);
    LifetimeStore synced;  // another PC's: a better run of shot 1 and a pack played there only
    synced["PackA"][0] = Bests(5, 10, 50.0f, 40.0f, 4.0f);
    synced["PackA"][1] = Bests(9, 10, 20.0f, 10.0f, 1.0f);
    synced["PackZ"][3] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
    LifetimeStore session_and_synced = synced;
    session_and_synced["PackA"][0] = session["PackA"][0];
    const std::string loaded_text = SerializePersistentStats(loaded);

    const ChangeCase cases[] = {
        {"unchanged", [] {}, {kSaved}, session},
        {"removed", [&] { fs::remove(stats_file_); }, {kSaved}, session},
        {"brought by a sync client",
         [&] {
             WriteBytes(Beside(".synced"), SerializePersistentStats(synced));
             fs::rename(Beside(".synced"), stats_file_);
         },
         {ChangedOnDisk(Logged()), kSaved},
         session_and_synced},
        {"written again with the same bytes, later",
         [&] {
             WriteBytes(stats_file_, loaded_text);
             MakeOld(stats_file_, std::chrono::minutes(-5));
         },
         {ChangedOnDisk(Logged()), kSaved},
         session},
        {"made unreadable text",
         [&] { WriteBytes(stats_file_, "PackA|x|1|2|3|4|5"); },
         {ChangedOnDisk(Logged()), LoadError("invalid stoi argument"), KeptAsBad(Logged(".bad")),
          kSaved},
         session},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Beside(".bad"));
        WriteBytes(stats_file_, loaded_text);
        game_->Load();
        TakeLines();
        c.change();
        game_->store = session;
        game_->Save();
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(c.file));
        EXPECT_EQ(game_->store.size(), c.file.size()) << "joined in memory";
        game_->Save();
        EXPECT_EQ(TakeLines(), Lines{kSaved}) << "read again only once";
    }
}

// A sync client takes no lock: it may put its file in place at any moment of a save. What the
// save's swap takes out of the name is looked at, so nothing it put there is replaced unread.
struct SyncCase {
    const char* what;
    bool before_swap;  // the file is put in place between the save's look and its swap
    int times;         // at so many swaps of the save (every swap while it lasts)
    Lines lines;       // of the save
    Lines next_lines;  // of the save after it, when one is needed to join what was put in place
};

TEST_F(StatsFileSharingTest, FilePutInPlaceDuringASaveIsNeverReplacedUnread) {
    LifetimeStore session;
    session["PackA"][0] = Bests(6, 8, 60.0f, 50.0f, 4.0f);
    LifetimeStore synced = session;  // the file as saved, with a pack played on another PC
    synced["PackZ"][3] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
    // The count line is the load's alone: a save's read of a changed file says only that.
    const std::string changed = ChangedOnDisk(Logged());
    const std::string kept_line = ReplacedDuringSave(Logged(".unsaved"));
    const SyncCase cases[] = {
        {"just after the swap: the next save joins it", false, 1, {kSaved}, {changed, kSaved}},
        {"between the look and the swap: joined at once", true, 1, {changed, kSaved}, {}},
        {"before every swap: kept beside for the next save",
         true,
         1000,
         {changed, changed, kept_line, kSaved},
         {JoinedKept(Logged(".unsaved")), kSaved}},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(stats_file_);
        game_->Load();
        game_->store = session;
        game_->Save();  // the file the next save reads
        TakeLines();
        game_->store["PackA"][1] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
        const LifetimeStore saved = game_->store;
        // Another PC's file grows from the one it last synced: the one this save read, or after
        // the swap the one it wrote.
        LifetimeStore after_swap = saved;
        after_swap["PackZ"] = synced["PackZ"];
        int left = c.times;
        const auto sync = [&] {
            if (left == 0) return;
            --left;
            WriteBytes(Beside(".synced"),
                       SerializePersistentStats(c.before_swap ? synced : after_swap));
            fs::rename(Beside(".synced"), stats_file_);
        };
        FileOperations operations = SystemFileOperations();
        operations.swap = [&, system = operations.swap](const fs::path& from, const fs::path& to) {
            if (c.before_swap) sync();
            const std::error_code error = system(from, to);
            if (!c.before_swap) sync();
            return error;
        };
        {
            ScopedFileOperations sync_client(operations);
            game_->Save();
        }
        EXPECT_EQ(TakeLines(), c.lines);
        if (!c.next_lines.empty()) {
            game_->Save();
            EXPECT_EQ(TakeLines(), c.next_lines) << "the next save";
        }
        EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(after_swap))
            << "the session's changes and the synced file's both";
        EXPECT_EQ(SerializePersistentStats(game_->store), SerializePersistentStats(after_swap))
            << "and in the store";
        EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});
    }
}

// A pack played after its lifetime reset keeps only what was played since, even when another
// game's file, written meanwhile, still holds the old bests it read before the reset.
TEST_F(StatsFileSharingTest, PackPlayedAfterItsResetKeepsOnlyWhatWasPlayedSince) {
    LifetimeStore loaded;
    loaded["P"][0] = Bests(3, 10, 30.0f, 20.0f, 2.0f);
    loaded["Q"][0] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    WriteBytes(stats_file_, SerializePersistentStats(loaded));
    std::unique_ptr<GameSideOfFile> other = NewGame();
    other->Load();  // read the old bests of P before the reset
    game_->Load();
    if (!game_->SaveAfterLifetimeReset("P").reset_refused) game_->store.erase("P");
    ASSERT_EQ(FileBytes(stats_file_), SerializePersistentStats({{"Q", loaded["Q"]}}));
    game_->store["P"][0] = Bests(1, 2, 2.0f, 1.0f, 1.0f);  // played since the reset

    other->store["Z"][0] = Bests(2, 2, 2.0f, 2.0f, 2.0f);  // plays another pack
    other->Save();
    game_->Save();
    LifetimeStore expected;
    expected["P"][0] = Bests(1, 2, 2.0f, 1.0f, 1.0f);
    expected["Q"] = loaded["Q"];
    expected["Z"] = other->store["Z"];
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(expected));
    EXPECT_EQ(SerializePersistentStats(game_->store), SerializePersistentStats(expected));
}

// The base a save joins from is what this game last wrote, after every save and not only the
// first: a record it saved twice and then left alone takes the best another game saved since,
// though by the rules this game's longer run would beat it.
TEST_F(StatsFileSharingTest, RecordSavedTwiceThenLeftAloneTakesAnotherGamesNewerBest) {
    LifetimeStore loaded;
    loaded["A"][0] = Bests(3, 10, 30.0f, 20.0f, 2.0f);
    loaded["B"][0] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    WriteBytes(stats_file_, SerializePersistentStats(loaded));
    game_->Load();
    for (const std::int32_t best : {5, 6}) {
        game_->store["A"][0] = Bests(best, 10, 30.0f, 20.0f, 2.0f);
        game_->Save();
    }
    std::unique_ptr<GameSideOfFile> other = NewGame();
    other->Load();
    other->store["A"][0] = Bests(4, 4, 4.0f, 4.0f, 1.0f);
    other->Save();

    game_->store["B"][0] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
    game_->Save();
    LifetimeStore expected;
    expected["A"][0] = Bests(4, 4, 4.0f, 4.0f, 1.0f);
    expected["B"][0] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(expected));
    EXPECT_EQ(SerializePersistentStats(game_->store), SerializePersistentStats(expected));
}

// Two games on one home saving in turn end with the bests of both.
TEST_F(StatsFileSharingTest, TwoInstancesSavingInTurnKeepTheBestsOfBoth) {
    std::unique_ptr<GameSideOfFile> other = NewGame();
    game_->Load();
    other->Load();
    LifetimeStore expected;
    for (std::int32_t shot = 0; shot < 8; ++shot) {
        const ShotStats best = Bests(shot, 10, 10.0f * shot, 5.0f, 1.0f + shot);
        game_->store["PackA"][shot] = best;
        game_->Save();
        other->store["PackB"][shot] = best;
        other->Save();
        expected["PackA"][shot] = best;
        expected["PackB"][shot] = best;
    }
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(expected));
    game_->Save();
    EXPECT_EQ(game_->store.size(), 2u) << "the other's pack is joined in memory too";
}

struct JoinCase {
    const char* what;
    ShotStats file;
    ShotStats session;
    ShotStats joined;
};

// The session's bests count as played after the file's, whichever run is longer.
TEST(JoinStoredBests, SessionRunsCountAsPlayedAfterTheFiles) {
    const JoinCase cases[] = {
        {"more successes in a shorter run", Bests(5, 10, 50.0f, 40.0f, 4.0f),
         Bests(6, 8, 60.0f, 50.0f, 5.0f), Bests(6, 8, 60.0f, 50.0f, 4.0f)},
        {"a longer run", Bests(6, 8, 60.0f, 50.0f, 5.0f), Bests(5, 10, 50.0f, 40.0f, 4.0f),
         Bests(5, 10, 50.0f, 40.0f, 4.0f)},
        {"a worse run", Bests(6, 10, 60.0f, 50.0f, 3.0f), Bests(5, 10, 50.0f, 40.0f, 4.0f),
         Bests(6, 10, 60.0f, 50.0f, 3.0f)},
        {"an equal record with less boost", Bests(6, 10, 60.0f, 50.0f, 3.0f),
         Bests(6, 10, 40.0f, 30.0f, 3.0f), Bests(6, 10, 40.0f, 30.0f, 3.0f)},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        LifetimeStore played;
        played["A"][0] = c.session;
        played["A"][0].attempts = 3;  // a run in progress
        LifetimeStore stored;
        stored["A"][0] = c.file;
        stored["A"][1] = c.file;
        stored["Z"][0] = c.file;
        JoinStoredBests(played, stored);
        ShotStats expected = c.joined;
        expected.attempts = 3;
        EXPECT_EQ(SerializePersistentStats({{"A", {{0, played["A"][0]}}}}),
                  SerializePersistentStats({{"A", {{0, expected}}}}));
        EXPECT_EQ(played["A"][0].attempts, 3) << "the run stays";
        EXPECT_EQ(played["A"].size(), 2u);
        EXPECT_EQ(played.count("Z"), 1u);
    }
}

// --- The file examined at every save ---

TEST_F(StatsFileSharingTest, ReadOnlyFileIsLeftAsItIs) {
    WriteBytes(stats_file_, "Old|0|1|2|3|4|5");
    game_->Load();
    TakeLines();
    const fs::perms writable = fs::status(stats_file_).permissions();
    fs::permissions(stats_file_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    game_->store = SomeStore();
    game_->Save();
    EXPECT_EQ(TakeLines(), Lines{kCannotCreate});
    game_->Save();
    EXPECT_EQ(TakeLines(), Lines{kCannotCreate});
    EXPECT_EQ(FileBytes(stats_file_), "Old|0|1|2|3|4|5");
    EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});

    fs::permissions(stats_file_, writable);
    game_->Save();
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
}

TEST_F(StatsFileSharingTest, FolderPutInPlaceAfterTheLoadIsNeverReplaced) {
    WriteBytes(stats_file_, "Old|0|1|2|3|4|5");
    game_->Load();
    TakeLines();
    fs::remove(stats_file_);
    fs::create_directory(stats_file_);
    game_->store = SomeStore();
    game_->Save();
    game_->Save();
    EXPECT_EQ(TakeLines(), (Lines{Unreadable(Logged(), SystemMessage(EISDIR)), LeftUnread(Logged()),
                                  LeftUnread(Logged())}));
    EXPECT_TRUE(fs::is_directory(stats_file_));
}

#if !defined(_WIN32)

// A FIFO made in the test's own folder, in the file's place or where its link leads: the save
// never opens it for long and never replaces it.
TEST_F(StatsFileSharingTest, FifoPutInPlaceAfterTheLoadIsNeverReplaced) {
    const fs::path elsewhere = home_ / "data" / "elsewhere.data";
    for (const bool through_a_link : {false, true}) {
        fs::remove(stats_file_);
        fs::remove(elsewhere);
        const fs::path fifo = through_a_link ? elsewhere : stats_file_;
        if (through_a_link) {
            WriteBytes(elsewhere, "Old|0|1|2|3|4|5");
            fs::create_symlink("elsewhere.data", stats_file_);
        } else {
            WriteBytes(stats_file_, "Old|0|1|2|3|4|5");
        }
        game_->Load();
        TakeLines();
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        game_->store = SomeStore();
        game_->Save();
        EXPECT_EQ(TakeLines(),
                  (Lines{Unreadable(Logged(), "Not a regular file"), LeftUnread(Logged())}))
            << through_a_link;
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo))) << through_a_link;
        EXPECT_EQ(through_a_link, fs::is_symlink(fs::symlink_status(stats_file_)));
    }
}

// A kept copy is no more readable than the file it keeps.
TEST_F(StatsFileSharingTest, KeptCopiesGetTheFilesPermissionBits) {
    WriteBytes(stats_file_, "A|x|1|2|3|4|5");
    fs::permissions(stats_file_, fs::perms::owner_read | fs::perms::owner_write);
    game_->Load();
    game_->SaveAfterLifetimeReset("A");
    EXPECT_EQ(fs::status(Beside(".bad")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(Beside(".before-reset")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

#endif  // !_WIN32

}  // namespace
