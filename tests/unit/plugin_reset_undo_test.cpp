// The game thread's side of "Undo Last Lifetime Reset": offered once a reset has kept its copy,
// kept through a reset that was refused, offered again after a copy that did not read, and gone
// with a copy that is gone or once used. (The undo through the sandbox program is in
// tests/e2e/reset_undo_sandbox_test.cpp; the join on disk in persistence_reset_undo_test.cpp.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "Halvaren.h"
#include "persistence/FileOperations.h"
#include "persistence/StatsText.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/RecordingConsole.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using namespace stats_lines;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// A plugin object with only what its stats file uses; its writer is not running, so each job
// runs, and its reply is taken, at once.
class PluginResetUndoTest : public StatsFileFolderTest {
protected:
    void SetUp() override {
        StatsFileFolderTest::SetUp();
        if (HasFatalFailure()) return;
        plugin_.cvar_manager = console_;
        Internals(plugin_).stats_file_side.SetFile(stats_file_);
        Internals(plugin_).stats_file_path = stats_file_.string();
        WriteBytes(stats_file_, SerializePersistentStats(SomeStore()));
        Internals(plugin_).stats_file_side.Load();
        TakeLines();
    }
    Lines TakeLines() { return WithTemporaryNamesAsN(std::exchange(console_->lines, {})); }
    void Reset(const std::string& pack) {
        Internals(plugin_).stats_file_side.SaveAfterLifetimeReset(
            pack, [this, pack] { Internals(plugin_).lifetime_store.erase(pack); });
    }
    bool Offered() { return Internals(plugin_).stats_file_side.CanUndoLifetimeReset(); }

    std::shared_ptr<RecordingConsole> console_ = std::make_shared<RecordingConsole>();
    Halvaren plugin_;
};

TEST_F(PluginResetUndoTest, OfferedOnceTheCopyIsKeptAndGoneOnceUsed) {
    EXPECT_FALSE(Offered());
    Reset("PackA");
    EXPECT_TRUE(Offered());
    EXPECT_FALSE(Internals(plugin_).lifetime_store.contains("PackA"));
    TakeLines();
    Internals(plugin_).stats_file_side.UndoLifetimeReset();
    EXPECT_THAT(TakeLines(), ElementsAre("Lifetime reset undone for pack: PackA", kSaved));
    EXPECT_FALSE(Offered());
    EXPECT_EQ(SerializePersistentStats(Internals(plugin_).lifetime_store),
              SerializePersistentStats(SomeStore()));
    Internals(plugin_)
        .stats_file_side.UndoLifetimeReset();  // nothing left to undo: nothing happens
    EXPECT_THAT(TakeLines(), testing::IsEmpty());
}

TEST_F(PluginResetUndoTest, ARefusedResetLeavesTheLastOnesUndo) {
    Reset("PackA");
    {
        FileOperations full = SystemFileOperations();
        full.open = [system = full.open](const fs::path& path, const char* how,
                                         std::error_code& result) -> std::FILE* {
            if (path.extension() == ".lock" || std::string(how) != "wbx")
                return system(path, how, result);
            result = std::make_error_code(std::errc::no_space_on_device);
            return nullptr;
        };
        const ScopedFileOperations disk(full);
        Reset("PackB");
    }
    EXPECT_TRUE(Internals(plugin_).lifetime_store.contains("PackB"))
        << "the refused reset left PackB";
    ASSERT_TRUE(Offered());
    TakeLines();
    Internals(plugin_).stats_file_side.UndoLifetimeReset();
    EXPECT_THAT(TakeLines(), ElementsAre("Lifetime reset undone for pack: PackA", kSaved));
    EXPECT_TRUE(Internals(plugin_).lifetime_store.contains("PackA"));
}

TEST_F(PluginResetUndoTest, ACopyThatDoesNotReadIsTriedAgainAndOneThatIsGoneIsNot) {
    Reset("PackA");
    WriteBytes(Beside(".before-reset"), "PackA|0|x|1|2|3|4");
    TakeLines();
    Internals(plugin_).stats_file_side.UndoLifetimeReset();
    const Lines unread = TakeLines();
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_THAT(unread[0], StartsWith("Lifetime reset not undone: the copy kept before it could "
                                      "not be read: " +
                                      Logged(".before-reset") + ". Error: "));
    EXPECT_TRUE(Offered());

    fs::remove(Beside(".before-reset"));
    Internals(plugin_).stats_file_side.UndoLifetimeReset();
    EXPECT_THAT(TakeLines(), ElementsAre("Lifetime reset not undone: the copy kept before it is "
                                         "gone: " +
                                         Logged(".before-reset")));
    EXPECT_FALSE(Offered());
    EXPECT_FALSE(Internals(plugin_).lifetime_store.contains("PackA"));
}

TEST_F(PluginResetUndoTest, AResetOfAPackWhoseFileIsMissingHasNothingToUndo) {
    fs::remove(stats_file_);
    Reset("PackA");
    EXPECT_FALSE(Offered());
}

}  // namespace
