// The stats file's saves on the background writer, with the disk made slow at the
// file-operation seam so that saves queue up behind one another: each reaches the disk in the
// order it was asked for, holding the store as it stood when it was asked for; their lines come
// back in that order; the disk work is never the game thread's; the unload waits for the last.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/StatsText.h"
#include "sandbox/host/Host.h"
#include "tests/support/FileContents.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using stats_lines::kSaved;
using ::testing::EndsWith;

// A disk on which every flush takes a while; it notes each text renamed into place as the stats
// file, and the threads that did the disk work.
class SlowDisk {
public:
    FileOperations Operations(fs::path stats_file) {
        FileOperations operations = SystemFileOperations();
        operations.flush = [this, system = operations.flush](std::FILE* file) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            Note({});
            return system(file);
        };
        operations.rename = [this, stats_file, system = operations.rename](const fs::path& from,
                                                                           const fs::path& to) {
            // By name: Windows may spell the folder of the resolved target otherwise.
            if (to.filename() == stats_file.filename()) {
                Note(FileContents(from));
            }
            return system(from, to);
        };
        operations.swap = [this, stats_file, system = operations.swap](const fs::path& from,
                                                                       const fs::path& to) {
            if (to.filename() == stats_file.filename()) Note(FileContents(from));
            return system(from, to);
        };
        return operations;
    }
    std::vector<std::string> texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    std::set<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    void Note(std::optional<std::string> text) {
        std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
        if (text) texts_.push_back(std::move(*text));
    }

    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::set<std::thread::id> threads_;
};

void BestOfShotOne(Halvaren& plugin, std::int32_t successes) {
    Internals(plugin).session_table.at(0).lifetime_best_successes = successes;
    Internals(plugin).CommitSessionTable();
    Internals(plugin).stats_file_side.Save();
}

struct SavesCase {
    const char* what;
    std::vector<std::function<void(Halvaren&)>> saves;  // each asks for one save
    std::vector<std::string> lines;                     // what the saves log, in order
};

TEST(SavesOnTheWriter, ReachTheDiskInTheOrderAskedEachWithTheStoreAsItWas) {
    const SavesCase cases[] = {
        {"outcomes one after another",
         {[](Halvaren& p) { BestOfShotOne(p, 1); }, [](Halvaren& p) { BestOfShotOne(p, 2); },
          [](Halvaren& p) { BestOfShotOne(p, 3); }, [](Halvaren& p) { BestOfShotOne(p, 4); }},
         {kSaved, kSaved, kSaved, kSaved}},
        {"saves with nothing changed, and another pack",
         {[](Halvaren& p) { Internals(p).stats_file_side.Save(); },
          [](Halvaren& p) {
              Internals(p).lifetime_store["PackB"][3].lifetime_best_successes = 7;
              Internals(p).stats_file_side.NoteChanged("PackB");
              Internals(p).stats_file_side.Save();
          },
          [](Halvaren& p) { Internals(p).stats_file_side.Save(); }},
         {kSaved, kSaved, kSaved}},
    };
    for (const SavesCase& c : cases) {
        SCOPED_TRACE(c.what);
        PluginHarness harness;
        harness.RunAll("hv_plugin_enabled 1\nsim_training PackA 2\nsim_attempt\nsim_goal");
        harness.RunAll("sim_wait 0.2");  // a first save, so that the file exists
        harness.TakeLines();
        const fs::path stats_file = harness.home() / "data" / "Halvaren.data";
        SlowDisk disk;
        ScopedFileOperations slow(disk.Operations(stats_file));

        std::vector<std::string> asked;  // the store's text as each save was asked for
        for (const auto& save : c.saves) {
            save(harness.plugin());
            asked.push_back(SerializePersistentStats(Internals(harness.plugin()).lifetime_store));
        }
        // No line of a save comes ahead of the save: they wait for the game thread's next turn.
        std::string error;
        ASSERT_TRUE(harness.host().UnloadPlugin(error)) << error;

        std::vector<std::string> texts = disk.texts();
        ASSERT_EQ(texts.size(), asked.size() + 1);
        texts.pop_back();  // the unload's own save
        EXPECT_EQ(texts, asked);
        EXPECT_EQ(disk.threads().count(std::this_thread::get_id()), 0u)
            << "the game thread did disk work";
        std::vector<std::string> logs = harness.TakeLogs();
        std::erase_if(logs, [](const std::string& line) {  // the unload's summary of the session
            return line.rfind("Session summary for ", 0) == 0;
        });
        logs.pop_back();  // the unload's own save
        EXPECT_EQ(logs, c.lines);
    }
}

// A lifetime reset asked for between outcomes reaches the disk in its place: the outcome before
// it first, then the file without the pack. Until the reset is on the disk, the pack's commits
// wait for it, and it clears the pack as it happens: what was played meanwhile never comes back.
// The copy it kept is the file as the outcome before it left it.
TEST(SavesOnTheWriter, ALifetimeResetReachesTheDiskInItsPlaceAmongOutcomes) {
    PluginHarness harness;
    harness.RunAll("hv_plugin_enabled 1\nsim_training PackA 2\nsim_attempt\nsim_goal");
    harness.RunAll("sim_wait 0.2");
    Halvaren& plugin = harness.plugin();
    Internals(plugin).lifetime_store["PackB"][0].lifetime_best_successes = 5;
    Internals(plugin).stats_file_side.NoteChanged("PackB");
    Internals(plugin).stats_file_side.Save();
    harness.TakeLines();
    const fs::path stats_file = harness.home() / "data" / "Halvaren.data";
    SlowDisk disk;
    ScopedFileOperations slow(disk.Operations(stats_file));

    BestOfShotOne(plugin, 2);
    const std::string before_reset = SerializePersistentStats(Internals(plugin).lifetime_store);
    LifetimeStore without_pack = Internals(plugin).lifetime_store;
    without_pack.erase("PackA");
    plugin.ResetLifetimeStats();
    BestOfShotOne(plugin, 3);
    std::string error;
    ASSERT_TRUE(harness.host().UnloadPlugin(error)) << error;

    const std::string reset = SerializePersistentStats(without_pack);
    // The outcome, the reset, the outcome while it was on its way, the unload.
    EXPECT_EQ(disk.texts(), (std::vector<std::string>{before_reset, reset, reset, reset}));
    EXPECT_EQ(FileContents(harness.home() / "data" / "Halvaren.data.before-reset"), before_reset);
    std::vector<std::string> logs = harness.TakeLogs();
    ASSERT_EQ(logs.size(), 8u);
    logs.pop_back();  // the unload's summary of the session
    const std::string kept_as = stats_lines::kKeptBeforeReset;
    EXPECT_EQ(logs[3].rfind(kept_as, 0), 0u) << logs[3];
    EXPECT_THAT(logs[3], EndsWith("Halvaren.data.before-reset"));
    logs[3] = kept_as;
    EXPECT_EQ(logs, (std::vector<std::string>{kSaved, stats_lines::LifetimeCleared("PackA"),
                                              stats_lines::Initialized("PackA"), kept_as, kSaved,
                                              kSaved, kSaved}));
}

// The unload hands over its save and returns only once it is on the disk, its line logged.
TEST(SavesOnTheWriter, TheUnloadWaitsForTheLastSave) {
    PluginHarness harness;
    harness.RunAll("hv_plugin_enabled 1\nsim_training PackA 2");
    harness.TakeLines();
    const fs::path stats_file = harness.home() / "data" / "Halvaren.data";
    SlowDisk disk;
    ScopedFileOperations slow(disk.Operations(stats_file));
    for (std::int32_t best = 1; best <= 3; ++best) BestOfShotOne(harness.plugin(), best);
    Internals(harness.plugin()).session_table.at(1).lifetime_best_successes =
        9;  // committed by the unload
    std::string error;
    ASSERT_TRUE(harness.host().UnloadPlugin(error)) << error;
    ASSERT_EQ(disk.texts().size(), 4u);
    const LifetimeStore on_disk = DeserializePersistentStats(disk.texts().back());
    EXPECT_EQ(on_disk.at("PackA").at(0).lifetime_best_successes, 3);
    EXPECT_EQ(on_disk.at("PackA").at(1).lifetime_best_successes, 9);
    EXPECT_EQ(harness.TakeLogs(), (std::vector<std::string>{kSaved, kSaved, kSaved, kSaved}));
}

}  // namespace
