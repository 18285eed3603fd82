// Loading and saving the stats file, StatsFileOnDisk with no plugin: the lines each outcome
// returns, what the file and the store hold afterwards, the copies kept beside it, links, and
// temporary files. Failures of each step are persistence_file_faults_test.cpp; what the plugin
// does with a load or a save is plugin_stats_file_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "persistence/PlatformFiles.h"
#include "persistence/StatsText.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using namespace stats_lines;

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
        {"no segment with a record's fields", "x", {kOpened, Loaded("0")}, 0},
        {"three records of two packs",
         "A|0|1|2|3|4|5;A|1|1|2|3|4|5;B|0|1|2|3|4|5",
         {kOpened, Loaded("2")},
         2},
        {"legacy lines before the count",
         "A|0|1|3|4|5;B|0|1|3|4|5",
         {kOpened, kLegacyRecord, kLegacyRecord, Loaded("2")},
         2},
    };
    for (const auto& c : cases) {
        fs::remove(stats_file_);
        if (c.file) WriteBytes(stats_file_, *c.file);
        const StatsFileOnDisk::Loaded loaded = game_->disk.Load();
        EXPECT_EQ(loaded.lines, c.lines) << c.what;
        EXPECT_EQ(loaded.store.size(), c.packs) << c.what;
    }
}

// A folder where the file should be is no missing file: it is left, and so is every save.
TEST_F(StatsFileTest, FolderInPlaceOfTheFileIsNeverReplaced) {
    fs::create_directory(stats_file_);
    WriteBytes(stats_file_ / "inside", "x");
    const StatsFileOnDisk::Loaded loaded = game_->disk.Load();
    EXPECT_EQ(loaded.lines, (Lines{kNoFile, Unreadable(Logged(), SystemMessage(EISDIR))}));
    EXPECT_TRUE(loaded.store.empty());

    EXPECT_EQ(game_->disk.Save(SomeStore()).lines, Lines{LeftUnread(Logged())});
    EXPECT_TRUE(fs::is_directory(stats_file_));
    EXPECT_EQ(FileBytes(stats_file_ / "inside"), "x");
    EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});
}

TEST_F(StatsFileTest, SaveThenLoadInANewGameRestoresTheBests) {
    LifetimeStore played = SomeStore();
    played["PackA"][0].attempts = 4;  // run fields are not kept
    EXPECT_EQ(game_->disk.Save(played).lines, Lines{kSaved});
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
    EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});

    const StatsFileOnDisk::Loaded loaded = NewGame()->disk.Load();
    EXPECT_EQ(loaded.lines, (Lines{kOpened, Loaded("2")}));
    EXPECT_EQ(SerializePersistentStats(loaded.store), SerializePersistentStats(SomeStore()));
    EXPECT_EQ(loaded.store.at("PackA").at(0).attempts, 0);
}

// Play "Alpha", then "Zed;Alpha", restart: each keeps its own bests.
TEST_F(StatsFileTest, OddPackNamesKeepTheirOwnBestsAcrossARestart) {
    game_->store["Alpha"][0] = Bests(2, 10, 1.0f, 1.0f, 1.0f);
    game_->store["Zed;Alpha"][0] = Bests(9, 10, 9.0f, 9.0f, 9.0f);
    game_->store["x|y"][0] = Bests(3, 10, 3.0f, 3.0f, 3.0f);
    game_->store["a|b|c|d|e|f|g;h"][0] = Bests(4, 10, 4.0f, 4.0f, 4.0f);
    const LifetimeStore played = game_->store;
    game_->Save();

    game_ = NewGame();
    game_->Load();
    EXPECT_EQ(TakeLines(), (Lines{kOpened, Loaded("4")}));
    EXPECT_EQ(SerializePersistentStats(game_->store), SerializePersistentStats(played));
    EXPECT_EQ(game_->store.at("Alpha").at(0).lifetime_best_successes, 2);
}

TEST_F(StatsFileTest, SaveOfAnEmptyStoreLeavesTheFile) {
    WriteBytes(stats_file_, "kept");
    EXPECT_EQ(game_->disk.Save({}).lines, Lines{kNothingToSave});
    EXPECT_EQ(FileBytes(stats_file_), "kept");
}

TEST_F(StatsFileTest, SaveIntoAMissingFolderCannotCreateTheFile) {
    StatsFileOnDisk disk(home_ / "missing" / "Halvaren.data", "the missing folder's file");
    EXPECT_EQ(disk.Save(SomeStore()).lines, Lines{kCannotCreate});
    EXPECT_FALSE(fs::exists(home_ / "missing"));
}

// Temporary files of saves that never finished go at the next load, but only once their process
// is gone or they are a day old: another program may be writing one now. A save leaves them.
TEST_F(StatsFileTest, LoadRemovesTemporaryFilesLeftByACrash) {
    const std::string alive = std::to_string(CurrentProcessId());
    const std::string gone = std::to_string(EndedProcessId());
    struct Leftover {
        std::string name;
        bool old;
        bool removed;
    };
    const Leftover leftovers[] = {
        {"Halvaren.data.tmp-" + gone + "-4", false, true},
        {"Halvaren.data.tmp-" + alive + "-4", false, false},
        {"Halvaren.data.tmp-" + alive + "-5", true, true},
        {"Halvaren.data.tmp", false, false},
        {"Halvaren.data.tmp.old", false, false},
        {"Halvaren.data.before-reset.tmp-" + gone + "-1", false, true},
        {"Halvaren.data.before-reset.tmp-" + alive + "-1", true, true},
        {"Halvaren.data.before-reset.tmp-" + alive + "-2", false, false},
        {"Halvaren.data.tmpx", true, false},
        {"Other.data.tmp-" + gone + "-4", true, false},
    };
    std::vector<std::string> stay = {"Halvaren.data"};
    for (const Leftover& leftover : leftovers) {
        const fs::path file = home_ / "data" / leftover.name;
        WriteBytes(file, "half a file from a crash");
        if (leftover.old)
            fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(25));
        if (!leftover.removed) stay.push_back(leftover.name);
    }
    std::sort(stay.begin(), stay.end());
    game_->store = SomeStore();
    game_->Save();
    EXPECT_EQ(LeftOnDisk().size(), std::size(leftovers) + 1) << "a save removes none";
    game_->Load();
    EXPECT_EQ(LeftOnDisk(), stay);
    EXPECT_EQ(game_->store.size(), 2u);
}

// --- Copies kept beside the file ---

TEST_F(StatsFileTest, UnreadableFilesAreKeptUnderNamesNotYetTaken) {
    const std::string first = "A|0|1|2|3|4|5;B|zero|1|2|3|4|5";
    const std::string second = "A|one|1|2|3|4|5";
    WriteBytes(stats_file_, first);
    game_->Load();
    EXPECT_EQ(TakeLines(),
              (Lines{kOpened, LoadError("invalid stoi argument"), KeptAsBad(Logged(".bad"))}));
    EXPECT_TRUE(game_->store.empty());
    EXPECT_EQ(FileBytes(stats_file_), first) << "the file stays until a save";

    game_->store = SomeStore();
    game_->Save();
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));

    WriteBytes(stats_file_, second);
    game_->Load();
    EXPECT_EQ(TakeLines().back(), KeptAsBad(Logged(".bad.2")));
    EXPECT_EQ(FileBytes(Beside(".bad")), first);
    EXPECT_EQ(FileBytes(Beside(".bad.2")), second);
}

// Records the reader skips (here: one record a line) would be erased by the next save, so
// that save keeps the file aside first, once.
TEST_F(StatsFileTest, SaveKeepsAsideAFileWhoseSegmentsWereSkipped) {
    const std::string one_a_line = "A|0|1|2|3|4|5\nB|0|1|2|3|4|5\n;x;C|0|1|2|3|4|5";
    WriteBytes(stats_file_, one_a_line);
    WriteBytes(Beside(".bad"), "an earlier copy");
    game_->Load();
    EXPECT_EQ(TakeLines(), (Lines{kOpened, Loaded("1")}));

    game_->Save();
    EXPECT_EQ(TakeLines(),
              (Lines{SegmentsKept("2 unreadable segments", Logged(".bad.2")), kSaved}));
    EXPECT_EQ(FileBytes(Beside(".bad.2")), one_a_line);
    EXPECT_EQ(FileBytes(Beside(".bad")), "an earlier copy");
    game_->Save();
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    EXPECT_EQ(LeftOnDisk(), (std::vector<std::string>{"Halvaren.data", "Halvaren.data.bad",
                                                      "Halvaren.data.bad.2"}));
}

// A lifetime reset that empties the store must reach the file, or it comes back after a restart;
// the file as it stood before is kept beside it, and no reset's copy replaces an earlier one.
TEST_F(StatsFileTest, LifetimeResetsKeepTheFileAsItStoodBeforeEach) {
    WriteBytes(stats_file_, "A|0|1|2|3|4|5");
    game_->Load();  // else the save joins the file's bests, as another's
    TakeLines();
    game_->SaveAfterLifetimeReset("A");
    EXPECT_EQ(TakeLines(), (Lines{KeptBeforeReset(Logged(".before-reset")), kSaved}));
    EXPECT_EQ(FileBytes(stats_file_), "");
    EXPECT_EQ(FileBytes(Beside(".before-reset")), "A|0|1|2|3|4|5");

    game_->store = SomeStore();
    game_->SaveAfterLifetimeReset("C");
    EXPECT_EQ(TakeLines(), (Lines{KeptBeforeReset(Logged(".before-reset.2")), kSaved}));
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
    EXPECT_EQ(FileBytes(Beside(".before-reset")), "A|0|1|2|3|4|5");
    EXPECT_EQ(FileBytes(Beside(".before-reset.2")), "");

    game_->SaveAfterLifetimeReset("PackB");  // the store as it stands, written without PackB
    LifetimeStore without_b = SomeStore();
    without_b.erase("PackB");
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(without_b));
    EXPECT_EQ(FileBytes(Beside(".before-reset.3")), SerializePersistentStats(SomeStore()));
    EXPECT_EQ(LeftOnDisk(), (std::vector<std::string>{"Halvaren.data", "Halvaren.data.before-reset",
                                                      "Halvaren.data.before-reset.2",
                                                      "Halvaren.data.before-reset.3"}));

    game_->Load();
    EXPECT_EQ(TakeLines().back(), Loaded("1"));
}

TEST_F(StatsFileTest, LifetimeResetWithNoFileKeepsNothing) {
    game_->SaveAfterLifetimeReset("A");
    EXPECT_EQ(TakeLines(), Lines{kSaved});
    EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});
}

#if !defined(_WIN32)

// --- Links and permission bits ---

TEST_F(StatsFileTest, SaveReplacesWhatASymbolicLinkLeadsToAndKeepsTheLink) {
    fs::create_directories(home_ / "synced");
    const fs::path target = home_ / "synced" / "stats.txt";
    WriteBytes(target, "A|0|1|2|3|4|5");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("../synced/stats.txt", stats_file_);

    game_->Load();
    EXPECT_EQ(TakeLines().back(), Loaded("1"));
    game_->store = SomeStore();
    game_->Save();
    EXPECT_EQ(TakeLines(), Lines{kSaved});

    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(stats_file_)));
    EXPECT_EQ(fs::read_symlink(stats_file_), "../synced/stats.txt");
    EXPECT_EQ(FileBytes(target), SerializePersistentStats(SomeStore()));
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::set<fs::path> beside;  // the lock goes beside the file it locks
    for (const auto& entry : fs::directory_iterator(home_ / "synced"))
        beside.insert(entry.path().filename());
    EXPECT_EQ(beside, (std::set<fs::path>{"stats.txt", "stats.txt.lock"}));

    game_->SaveAfterLifetimeReset("PackA");  // the copy goes beside the file it copies
    EXPECT_EQ(TakeLines().front(),
              KeptBeforeReset((home_ / "data" / "../synced/stats.txt.before-reset").string()));
}

TEST_F(StatsFileTest, SaveThroughALinkToAMissingFileCreatesIt) {
    fs::create_symlink("elsewhere.data", stats_file_);
    game_->Load();
    EXPECT_EQ(TakeLines(), Lines{kNoFile});
    game_->store = SomeStore();
    game_->Save();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(stats_file_)));
    EXPECT_EQ(FileBytes(home_ / "data" / "elsewhere.data"), SerializePersistentStats(SomeStore()));
}

TEST_F(StatsFileTest, SaveKeepsThePermissionBits) {
    WriteBytes(stats_file_, "A|0|1|2|3|4|5");
    fs::permissions(stats_file_, fs::perms::owner_read | fs::perms::owner_write);
    game_->store = SomeStore();
    game_->Save();
    EXPECT_EQ(fs::status(stats_file_).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

#endif  // !_WIN32

}  // namespace
