// Undoing a lifetime reset on disk: the copy's bests join the ones played since as played before
// them, so a newer best stands; the undo saves as any save does, and a copy that is gone or does
// not read undoes nothing and says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "persistence/LifetimeResetUndo.h"
#include "persistence/StatsText.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsRecords.h"

namespace {

using stats_records::SameRecord;
using stats_records::SameTable;
using ::testing::ElementsAre;
using ::testing::StartsWith;

struct JoinCase {
    const char* name;
    std::optional<ShotStats> played;  // since the reset; nothing: the shot was not played
    ShotStats kept;                   // in the copy
    ShotStats expected;
};

TEST(ResetUndoJoin, TheCopysBestsCountAsPlayedBeforeTheNewOnes) {
    const JoinCase cases[] = {
        {"not played since: the copy's bests come back", std::nullopt,
         Bests(4, 10, 50.0f, 20.0f, 3.0f), Bests(4, 10, 50.0f, 20.0f, 3.0f)},
        {"a worse run since: the copy's best stands", Bests(1, 3, 9.0f, 3.0f, 3.0f),
         Bests(4, 10, 50.0f, 20.0f, 2.0f), Bests(4, 10, 50.0f, 20.0f, 2.0f)},
        // Taken the other way round, as a hand-off of later bests, the copy's longer run would
        // replace the newer one for being longer.
        {"more goals in a shorter run since: the new best stands", Bests(5, 5, 20.0f, 20.0f, 4.0f),
         Bests(4, 10, 50.0f, 20.0f, 3.0f), Bests(5, 5, 20.0f, 20.0f, 3.0f)},
        {"a lower least boost since: it stands beside the copy's best run",
         Bests(1, 10, 60.0f, 1.0f, 1.0f), Bests(4, 10, 50.0f, 20.0f, 3.0f),
         Bests(4, 10, 50.0f, 20.0f, 1.0f)},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        LifetimeStore store;
        store["Other"][0] = Bests(2, 2, 1.0f, 1.0f, 0.5f);
        if (c.played) store["Pack"][0] = *c.played;
        const LifetimeStore restored = WithBestsBeforeReset(store, "Pack", {{0, c.kept}});
        ASSERT_TRUE(restored.contains("Pack"));
        EXPECT_TRUE(SameRecord(restored.at("Pack").at(0), c.expected));
        EXPECT_TRUE(SameTable(restored.at("Other"), store.at("Other")));
    }
}

class ResetUndoOnDisk : public StatsFileTest {
protected:
    KeptResetCopy Copy() const { return {Beside(".before-reset"), Logged(".before-reset")}; }
    // The lifetime reset of "PackA", as the game makes it: the file kept, the pack gone.
    void ResetPackA() {
        game_->store = SomeStore();
        game_->Save();
        const StatsFileOnDisk::Saved reset = game_->SaveAfterLifetimeReset("PackA");
        ASSERT_TRUE(reset.reset_copy);  // what the game offers to undo
        EXPECT_EQ(reset.reset_copy->file, Copy().file);
        EXPECT_EQ(reset.reset_copy->logged, Copy().logged);
        game_->store.erase("PackA");
        TakeLines();
    }
};

TEST_F(ResetUndoOnDisk, BringsThePackBackIntoTheFileAndTellsTheGame) {
    ResetPackA();
    const UndoneReset undone =
        UndoLifetimeReset(game_->disk, game_->store, Copy(), "PackA", PacksChanged::All());
    EXPECT_TRUE(undone.undone);
    EXPECT_THAT(undone.saved.lines,
                ElementsAre("Lifetime reset undone for pack: PackA", stats_lines::kSaved));
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(SomeStore()));
    // What the game takes: PackA's record, which its store no longer held.
    ASSERT_EQ(undone.saved.joined.size(), 1u);
    const JoinedRecord& change = undone.saved.joined.at("PackA").at(0);
    EXPECT_FALSE(change.before);
    ASSERT_TRUE(change.after);
    EXPECT_TRUE(SameBests(*change.after, SomeStore().at("PackA").at(0)));
}

TEST_F(ResetUndoOnDisk, ACopyThatIsGoneOrDoesNotReadUndoesNothing) {
    ResetPackA();
    const std::optional<std::string> after_reset = FileBytes(stats_file_);
    WriteBytes(Beside(".before-reset"), "PackA|0|not a number|1|2|3|4");
    const UndoneReset unread =
        UndoLifetimeReset(game_->disk, game_->store, Copy(), "PackA", PacksChanged::All());
    EXPECT_FALSE(unread.undone);
    EXPECT_FALSE(unread.copy_gone);
    ASSERT_EQ(unread.saved.lines.size(), 1u);
    EXPECT_THAT(unread.saved.lines[0],
                StartsWith("Lifetime reset not undone: the copy kept before it could not be "
                           "read: " +
                           Logged(".before-reset") + ". Error: "));

    std::filesystem::remove(Beside(".before-reset"));
    const UndoneReset gone =
        UndoLifetimeReset(game_->disk, game_->store, Copy(), "PackA", PacksChanged::All());
    EXPECT_FALSE(gone.undone);
    EXPECT_TRUE(gone.copy_gone);
    EXPECT_THAT(gone.saved.lines, ElementsAre("Lifetime reset not undone: the copy kept before "
                                              "it is gone: " +
                                              Logged(".before-reset")));
    EXPECT_TRUE(gone.saved.joined.empty());
    EXPECT_EQ(FileBytes(stats_file_), after_reset);
}

}  // namespace
