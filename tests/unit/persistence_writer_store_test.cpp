// The writer's copy of the lifetime store between a save whose join changed records and the
// moment the game thread takes that save's reply.
#include <gtest/gtest.h>

#include "persistence/StatsText.h"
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

}  // namespace
