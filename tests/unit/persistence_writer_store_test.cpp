// The writer's copy of the lifetime store between a save whose join changed records and the
// moment the game thread takes that save's reply.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "persistence/StatsText.h"
#include "persistence/StatsTextCache.h"
#include "persistence/StoreHandover.h"
#include "tests/support/StatsRecords.h"

namespace {

TEST(WriterStore, JoinedBestsStayUntilTakenAndAResetDropsThem) {
    LifetimeStore game;
    game["A"][0] = Bests(3, 10, 30.0f, 20.0f, 2.0f);
    game["B"][0] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    WriterStore writer;
    writer.Apply(WholeStore(game), 0);
    LifetimeStore file = game;  // another game's newer bests, joined by save 1
    file["A"][0] = Bests(4, 4, 12.0f, 12.0f, 2.0f);
    file["B"][0] = Bests(5, 5, 5.0f, 5.0f, 1.0f);
    file["B"][1] = Bests(2, 2, 2.0f, 2.0f, 1.0f);  // a shot only the other game played
    writer.Joined(1, ChangesOfJoin(game, file));

    // Before the game has taken save 1's reply it commits A as it holds it, without them.
    writer.Apply(ChangedPacks(game, {"A"}), 0);
    EXPECT_EQ(SerializePersistentStats(writer.store()), SerializePersistentStats(file))
        << "the joined bests are taken again into a pack committed before the reply";

    // It resets B meanwhile: what the join made of B goes with it, and stays gone.
    game.erase("B");
    writer.Apply(ChangedPacks(game, {"B"}), 0);
    writer.Apply(ChangedPacks(game, {"A"}), 0);
    EXPECT_EQ(writer.store().count("B"), 0u) << "a reset pack came back";
    EXPECT_EQ(SerializePersistentStats({{"A", writer.store().at("A")}}),
              SerializePersistentStats({{"A", file.at("A")}}));

    // Once the reply is taken, what the game commits is its own.
    game["A"][0] = Bests(6, 10, 40.0f, 30.0f, 2.0f);
    writer.Apply(ChangedPacks(game, {"A"}), 1);
    EXPECT_EQ(SerializePersistentStats(writer.store()), SerializePersistentStats(game));
}

// What the writer's store names as changed is all a save compares with what it last encoded:
// every way the store changes must be named, or the file would keep a pack's old text.
TEST(WriterStore, NamesEveryPackItChangedForTheNextSave) {
    LifetimeStore game;
    game["A"][0] = Bests(3, 10, 30.0f, 20.0f, 2.0f);
    game["B"][0] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    game["C"][0] = Bests(2, 10, 8.0f, 8.0f, 8.0f);
    WriterStore writer;
    StatsTextCache cache;
    const auto saved_as_the_writer_saves = [&](const char* step) {
        const PacksChanged changed = writer.TakeChangedPacks();
        EXPECT_EQ(cache.Serialize(writer.store(), changed),
                  SerializePersistentStats(writer.store()))
            << step;
        return changed;
    };

    writer.Apply(WholeStore(game), 0);
    EXPECT_EQ(saved_as_the_writer_saves("the store handed whole"), PacksChanged::All());

    game["A"][0] = Bests(4, 10, 30.0f, 20.0f, 2.0f);
    writer.Apply(ChangedPacks(game, {"A"}), 0);
    EXPECT_EQ(saved_as_the_writer_saves("a pack committed"), PacksChanged::Of({"A"}));

    LifetimeStore file = game;  // another game's newer bests, joined by save 1
    file["B"][0] = Bests(5, 5, 5.0f, 5.0f, 1.0f);
    writer.Joined(1, ChangesOfJoin(game, file));
    EXPECT_EQ(saved_as_the_writer_saves("a join"), PacksChanged::Of({"B"}));

    // Taken again into a pack committed before the reply: the joined pack changes once more.
    writer.Apply(ChangedPacks(game, {"C"}), 0);
    EXPECT_EQ(saved_as_the_writer_saves("a commit before the reply"), PacksChanged::Of({"B", "C"}));

    game.erase("A");
    writer.Apply(ChangedPacks(game, {"A"}), 1);
    EXPECT_EQ(saved_as_the_writer_saves("a reset"), PacksChanged::Of({"A"}));
    EXPECT_EQ(saved_as_the_writer_saves("nothing since"), PacksChanged::Of({}));
    writer.Apply(WholeStore(game), 1);
    EXPECT_EQ(saved_as_the_writer_saves("the store handed whole again"), PacksChanged::All());
}

}  // namespace
