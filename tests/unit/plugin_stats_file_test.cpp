// The plugin's wiring of the stats file, on top of StatsFileOnDisk (whose own suites are
// persistence_file_*_test.cpp): the load's store and lines taken in, a save's joined bests taken
// into the lifetime store and the session table, a lifetime reset in memory waiting for its
// save's reply, and the background writer's copy of the store keeping what a join brought.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Halvaren.h"
#include "persistence/FileOperations.h"
#include "persistence/StatsFileLock.h"
#include "persistence/StatsText.h"
#include "sandbox/host/Host.h"
#include "stats/ShotRules.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/RecordingConsole.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using namespace stats_lines;

// The file operations with every open of `mode` refused with `error`.
FileOperations Refusing(const std::string& mode, std::errc error) {
    FileOperations operations = SystemFileOperations();
    operations.open = [mode, error, system = operations.open](
                          const fs::path& path, const char* how,
                          std::error_code& result) -> std::FILE* {
        if (path.extension() == ".lock" || mode != how) return system(path, how, result);
        result = std::make_error_code(error);
        return nullptr;
    };
    return operations;
}

// A plugin object with only what its stats file uses: a console and the file's path.
class PluginStatsFileTest : public StatsFileFolderTest {
protected:
    void SetUp() override {
        StatsFileFolderTest::SetUp();
        if (HasFatalFailure()) return;
        plugin_.cvar_manager = console_;
        NameStatsFile(plugin_, stats_file_);
    }

    // The one place that reaches the plugin's fields for its stats file.
    static void NameStatsFile(Halvaren& plugin, const fs::path& file) {
        Internals(plugin).stats_file_side.SetFile(file);
        Internals(plugin).stats_file_path = file.string();
    }
    Lines TakeLines() { return WithTemporaryNamesAsN(std::exchange(console_->lines, {})); }

    std::shared_ptr<RecordingConsole> console_ = std::make_shared<RecordingConsole>();
    Halvaren plugin_;
};

struct LoadCase {
    const char* what;
    std::optional<LifetimeStore> file;  // nothing: no file
    Lines lines;
};

TEST_F(PluginStatsFileTest, LoadReplacesTheLifetimeStoreAndLogsTheLoadsLines) {
    const LoadCase cases[] = {
        {"no file", std::nullopt, {kNoFile}},
        {"two packs", SomeStore(), {kOpened, Loaded("2")}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(stats_file_);
        if (c.file) WriteBytes(stats_file_, SerializePersistentStats(*c.file));
        Internals(plugin_).lifetime_store["Played before"][0] = Bests(1, 1, 1.0f, 1.0f, 1.0f);
        Internals(plugin_).stats_file_side.Load();
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(SerializePersistentStats(Internals(plugin_).lifetime_store),
                  SerializePersistentStats(c.file.value_or(LifetimeStore{})));
    }
}

// How the file came to hold bests this game had not read, before the save that joins them.
struct JoinCase {
    const char* what;
    std::function<void()> load;  // the plugin's load, and what follows it
};

// The file ends up holding a better best of the shot being played and a pack this game never
// played; the save's join brings both in, and the run in progress stays.
TEST_F(PluginStatsFileTest, SaveTakesTheJoinedBestsIntoTheStoreAndTheSessionTable) {
    const ShotStats played = Bests(1, 10, 50.0f, 40.0f, 4.0f);
    LifetimeStore theirs;
    theirs["PackA"][0] = Bests(9, 10, 10.0f, 9.0f, 0.5f);
    theirs["PackZ"][0] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
    const JoinCase cases[] = {
        {"another game saved since the load",
         [&] {
             WriteBytes(stats_file_, SerializePersistentStats({{"PackA", {{0, played}}}}));
             Internals(plugin_).stats_file_side.Load();
             WriteBytes(stats_file_, SerializePersistentStats(theirs));
         }},
        {"the file read again after it could not be",
         [&] {
             WriteBytes(stats_file_, SerializePersistentStats(theirs));
             ScopedFileOperations locked(Refusing("rb", std::errc::permission_denied));
             Internals(plugin_).stats_file_side.Load();
         }},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.load();
        Internals(plugin_).active_pack = "PackA";
        Internals(plugin_).session_table[0] = played;
        Internals(plugin_).session_table[0].attempts = 3;
        Internals(plugin_).session_table[0].successes = 1;
        Internals(plugin_).CommitSessionTable();
        TakeLines();
        Internals(plugin_).stats_file_side.Save();
        EXPECT_EQ(TakeLines().back(), kSaved);

        const ShotStats& record = Internals(plugin_).session_table[0];
        EXPECT_EQ(record.lifetime_best_successes, 9);
        EXPECT_EQ(record.lifetime_best_min_boost, 0.5f);
        EXPECT_EQ(record.attempts, 3) << "the run in progress stays";
        EXPECT_EQ(record.successes, 1);
        EXPECT_EQ(SerializePersistentStats(Internals(plugin_).lifetime_store),
                  SerializePersistentStats(theirs));
    }
}

// The session table takes the joined bests and keeps its own runs, a run cleared and not yet
// committed included.
TEST_F(PluginStatsFileTest, JoinKeepsTheSessionTablesClearedRun) {
    WriteBytes(stats_file_, SerializePersistentStats(SomeStore()));
    Internals(plugin_).stats_file_side.Load();
    Internals(plugin_).active_pack = "PackA";
    Internals(plugin_).session_table[0] =
        CarriedOverRecord(&Internals(plugin_).lifetime_store["PackA"][0]);
    Internals(plugin_).session_table[0].attempts = 4;
    Internals(plugin_).session_table[0].successes = 2;
    Internals(plugin_).CommitSessionTable();
    Internals(plugin_).session_table[0] =
        ClearedRun(Internals(plugin_).session_table[0]);  // a session reset: cleared, not committed
    LifetimeStore better = SomeStore();
    better["PackA"][0] = Bests(9, 10, 10.0f, 9.0f, 0.5f);
    WriteBytes(stats_file_, SerializePersistentStats(better));
    Internals(plugin_).stats_file_side.Save();
    const ShotStats& record = Internals(plugin_).session_table[0];
    EXPECT_EQ(record.lifetime_best_successes, 9);
    EXPECT_EQ(record.lifetime_best_min_boost, 0.5f);
    EXPECT_EQ(record.attempts, 0) << "the cleared run stays cleared";
    EXPECT_EQ(record.successes, 0);
    EXPECT_EQ(record.min_boost, kClearedMinBoost);
}

struct ResetCase {
    const char* what;
    std::optional<FileOperations> disk;  // nothing: the system's
    Lines lines;
    bool reset;  // the reset in memory ran
};

// The pack is forgotten in memory only once its save has kept the copy and written the file: a
// refused reset leaves it, and says so.
TEST_F(PluginStatsFileTest, LifetimeResetInMemoryWaitsForItsSave) {
    const ResetCase cases[] = {
        {"written", std::nullopt, {KeptBeforeReset(Logged(".before-reset")), kSaved}, true},
        {"its copy refused",
         Refusing("wbx", std::errc::no_space_on_device),
         {ResetRefused(Logged(".before-reset"), SystemMessage(ENOSPC))},
         false},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Beside(".before-reset"));
        WriteBytes(stats_file_, SerializePersistentStats(SomeStore()));
        Internals(plugin_).stats_file_side.Load();
        TakeLines();
        bool reset = false;
        {
            std::optional<ScopedFileOperations> disk;
            if (c.disk) disk.emplace(*c.disk);
            Internals(plugin_).stats_file_side.SaveAfterLifetimeReset("PackA",
                                                                      [&reset] { reset = true; });
        }
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(reset, c.reset);
    }
}

// With the writer running, a save hands over only the packs changed since the last one, so the
// writer's copy of the store must keep what a join brought in, or the next save would take it
// out of the file again as if this game had removed it.
TEST(PluginStatsFileOnTheWriter, WritersCopyOfTheStoreKeepsWhatAJoinBrought) {
    PluginHarness harness;
    harness.RunAll("hv_plugin_enabled 1\nsim_training PackA 2\nsim_attempt\nsim_goal");
    harness.RunAll("sim_wait 0.2");  // a first save, so that the file exists
    const fs::path stats_file = harness.home() / "data" / "Halvaren.data";
    GameSideOfFile other(stats_file);
    other.Load();
    other.store["PackZ"][0] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
    other.Save();

    Halvaren& plugin = harness.plugin();
    Internals(plugin).stats_file_side.Save();  // joins PackZ
    harness.RunAll("sim_wait 0.2");
    Internals(plugin).session_table.at(1).lifetime_best_successes = 7;
    Internals(plugin).CommitSessionTable();
    Internals(plugin).stats_file_side.Save();
    std::string error;
    ASSERT_TRUE(harness.host().UnloadPlugin(error)) << error;

    const LifetimeStore on_disk = DeserializePersistentStats(FileContents(stats_file));
    ASSERT_EQ(on_disk.count("PackZ"), 1u);
    EXPECT_EQ(on_disk.at("PackZ").at(0).lifetime_best_successes, 2);
    EXPECT_EQ(on_disk.at("PackA").at(1).lifetime_best_successes, 7);
}

// A reset refused (its copy of the file could not be kept) leaves the pack in the writer's copy
// of the store too: a later save of another pack keeps the pack's bests in the file.
TEST(PluginStatsFileOnTheWriter, RefusedResetLeavesThePackInTheWritersCopy) {
    PluginHarness harness;
    harness.RunAll("hv_plugin_enabled 1\nsim_training PackA 2\nsim_attempt\nsim_goal");
    harness.RunAll("sim_wait 0.2");
    const fs::path stats_file = harness.home() / "data" / "Halvaren.data";
    ASSERT_EQ(DeserializePersistentStats(FileContents(stats_file)).count("PackA"), 1u);
    {
        ScopedFileOperations full(Refusing("wbx", std::errc::no_space_on_device));
        harness.plugin().ResetLifetimeStats();
        harness.RunAll("sim_wait 0.2");
    }
    harness.TakeLogs();
    harness.RunAll("sim_training PackB 2\nsim_attempt\nsim_goal\nsim_wait 0.2");
    const std::vector<std::string> logs = harness.TakeLogs();
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back(), kSaved);
    const LifetimeStore on_disk = DeserializePersistentStats(FileContents(stats_file));
    EXPECT_EQ(on_disk.count("PackA"), 1u);
    EXPECT_EQ(on_disk.count("PackB"), 1u);
}

// Pack A's best successes on `shot` in `store`; none when it holds no such record.
std::int32_t BestOfPackA(const LifetimeStore& store, std::int32_t shot) {
    const auto pack = store.find("PackA");
    if (pack == store.end()) return 0;
    const auto record = pack->second.find(shot);
    return record == pack->second.end() ? 0 : record->second.lifetime_best_successes;
}

// A lifetime reset clicked while another program holds the file's lock, after a run whose save
// the lock refused (its bests held by the writer and the game): that run is gone after the reset,
// in memory and in the file, whether the lock goes before the next save or only after the game
// closed and left its bests beside the file; a run played after the click stays.
TEST_F(PluginStatsFileTest, RunHeldBeforeAResetStaysReset) {
    for (const int variant : {0, 1, 2, 3}) {
        const bool held_to_the_close = variant % 2 == 1;
        // At once: the refused save still on the writer, its reply on its way, at the click.
        const bool click_at_once = variant >= 2;
        SCOPED_TRACE(held_to_the_close ? "held until the game closed" : "held until the click");
        SCOPED_TRACE(click_at_once ? "clicked while the save was on its way" : "clicked after it");
        const fs::path home = folder_ / std::to_string(variant);
        fs::create_directories(home);
        const fs::path stats_file = home / "data" / "Halvaren.data";
        {
            PluginHarness harness(home);
            harness.RunAll("hv_plugin_enabled 1\nsim_training PackA 2\nsim_attempt\nsim_goal");
            harness.RunAll("sim_wait 0.2");
            std::optional<StatsFileLock> held;
            held.emplace(stats_file, LockWait{.tries = 1});
            // Shot 1, played before the click: its save is refused.
            harness.RunAll("sim_training PackA 2 1\nsim_attempt\nsim_goal");
            if (!click_at_once) harness.RunAll("sim_wait 1");
            harness.plugin().ResetLifetimeStats();
            harness.RunAll("sim_wait 1");
            if (!held_to_the_close) held.reset();
            harness.RunAll("sim_training PackA 2 1\nsim_attempt\nsim_explode\nsim_wait 1");
            const LifetimeStore& store = Internals(harness.plugin()).lifetime_store;
            EXPECT_EQ(BestOfPackA(store, 0), 0) << "shot 0's goal was played before the click";
            EXPECT_EQ(BestOfPackA(store, 1), 0) << "shot 1's goal was played before the click";
            std::string error;
            ASSERT_TRUE(harness.host().UnloadPlugin(error)) << error;
        }
        PluginHarness next(home);
        next.RunAll("sim_wait 0.2");
        const LifetimeStore& store = Internals(next.plugin()).lifetime_store;
        EXPECT_EQ(BestOfPackA(store, 0), 0);
        EXPECT_EQ(BestOfPackA(store, 1), 0);
        Internals(next.plugin()).stats_file_side.Save();
        next.RunAll("sim_wait 0.2");
        const LifetimeStore on_disk = DeserializePersistentStats(FileContents(stats_file));
        EXPECT_EQ(BestOfPackA(on_disk, 0), 0);
        EXPECT_EQ(BestOfPackA(on_disk, 1), 0);
    }
}

// A run a closing game left beside the file (its lock held by another program) and that the
// next session joined at its load is a run played before that session's reset: it stays gone
// after the reset, whether the reset's save is made, refused by the lock until the game closes
// again, or another game joins the hand-off into the file in between.
TEST_F(PluginStatsFileTest, HandOffJoinedAtTheLoadStaysReset) {
    for (const int variant : {0, 1, 2, 3, 4}) {
        // 3, 4: as 0, 1 with no stats file yet, so that the load cannot join the hand-off.
        const bool no_file = variant >= 3;
        SCOPED_TRACE(variant % 3 == 0   ? "the reset saved"
                     : variant % 3 == 1 ? "held until the game closed"
                                        : "another game joins the hand-off first");
        SCOPED_TRACE(no_file ? "no stats file" : "a stats file");
        const fs::path home = folder_ / std::to_string(variant);
        fs::create_directories(home);
        const fs::path stats_file = home / "data" / "Halvaren.data";
        std::optional<StatsFileLock> held;
        {
            PluginHarness harness(home);
            harness.RunAll("hv_plugin_enabled 1");
            if (!no_file)
                harness.RunAll("sim_training PackB 2\nsim_attempt\nsim_goal\nsim_wait 0.2");
            harness.RunAll("sim_training PackA 2\nsim_attempt\nsim_wait 0.2");
            held.emplace(stats_file, LockWait{.tries = 1});
            harness.RunAll("sim_goal\nsim_wait 1");
            std::string error;
            ASSERT_TRUE(harness.host().UnloadPlugin(error)) << error;
        }
        ASSERT_TRUE(fs::exists(stats_file.string() + ".unsaved"));
        {
            PluginHarness harness(home);
            harness.RunAll("hv_plugin_enabled 1\nsim_training PackA 2\nsim_wait 0.2");
            if (!no_file) {
                ASSERT_EQ(BestOfPackA(Internals(harness.plugin()).lifetime_store, 0), 1);
            }
            if (variant % 3 == 0) held.reset();
            if (variant == 2) {
                held.reset();
                GameSideOfFile other(stats_file);
                other.Load();
                other.store["PackZ"][0] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
                other.Save();
                ASSERT_FALSE(fs::exists(stats_file.string() + ".unsaved"));
                held.emplace(stats_file, LockWait{.tries = 1});
            }
            harness.plugin().ResetLifetimeStats();
            harness.RunAll(
                "sim_wait 1\nsim_training PackA 2 1\nsim_attempt\nsim_explode\nsim_wait 1");
            if (variant == 2) held.reset();
            harness.RunAll("sim_training PackB 2\nsim_attempt\nsim_explode\nsim_wait 1");
            EXPECT_EQ(BestOfPackA(Internals(harness.plugin()).lifetime_store, 0), 0);
            std::string error;
            ASSERT_TRUE(harness.host().UnloadPlugin(error)) << error;
        }
        held.reset();
        PluginHarness next(home);
        next.RunAll("sim_wait 0.2");
        EXPECT_EQ(BestOfPackA(Internals(next.plugin()).lifetime_store, 0), 0);
        Internals(next.plugin()).stats_file_side.Save();
        next.RunAll("sim_wait 0.2");
        const LifetimeStore on_disk = DeserializePersistentStats(FileContents(stats_file));
        EXPECT_EQ(BestOfPackA(on_disk, 0), 0);
    }
}

// A writer job that throws (here the file system's calls, at the load and at a save) never
// reaches the host: it is one line in the console, and the plugin goes on.
TEST(PluginStatsFileOnTheWriter, AJobThatThrowsIsALineNotAnError) {
    FileOperations operations = SystemFileOperations();
    operations.status = [](const fs::path&, std::error_code&) -> FileStatus {
        throw std::runtime_error("disk gone");
    };
    std::optional<ScopedFileOperations> failing;
    failing.emplace(operations);
    std::optional<PluginHarness> harness;
    ASSERT_NO_THROW(harness.emplace());
    const std::string line = "Background file work failed: disk gone";
    const std::vector<std::string> logs = harness->TakeLogs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), line), 1);
    harness->RunAll("hv_plugin_enabled 1\nsim_training PackA 2\nsim_attempt\nsim_goal");
    EXPECT_NO_THROW(Internals(harness->plugin()).stats_file_side.Save());
    harness->RunAll("sim_wait 0.2");
    const std::vector<std::string> later = harness->TakeLogs();
    EXPECT_GE(std::count(later.begin(), later.end(), line), 1);
    failing.reset();
    Internals(harness->plugin()).stats_file_side.Save();
    harness->RunAll("sim_wait 0.2");
    EXPECT_EQ(harness->TakeLogs().back(), kSaved);
}

}  // namespace
