// The per-pack text kept between saves must always give what a full serialization gives, however
// the store changed in between.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string>

#include "persistence/StatsText.h"
#include "persistence/StatsTextCache.h"
#include "tests/support/StatsRecords.h"
#include "tests/support/StoreGenerator.h"

namespace {

// One change of the kinds the plugin makes: a best improves, a commit replaces a pack, a reset
// erases one, a new pack or shot appears, a float changes only in its sign or bits. Gives the
// pack changed.
std::string ChangeStore(LifetimeStore& store, StoreGenerator& generator) {
    const auto some_pack = [&]() {
        auto pack = store.begin();
        std::advance(pack, generator.Below(static_cast<std::uint32_t>(store.size())));
        return pack;
    };
    if (store.empty()) {
        const std::string name = generator.Name();
        store[name] = generator.Shots();
        return name;
    }
    const auto pack = some_pack();
    const std::string name = pack->first;
    ShotTable& shots = pack->second;
    auto shot = shots.begin();
    if (!shots.empty())
        std::advance(shot, generator.Below(static_cast<std::uint32_t>(shots.size())));
    switch (generator.Below(9)) {
        case 0: {
            const std::string added = generator.Name();
            store[added] = generator.Shots();
            return added;
        }
        case 1:
            store.erase(pack);
            break;
        case 2:
            shots = generator.Shots();
            break;
        case 3:
            shots[generator.Int()] = generator.Record();
            break;
        case 4:
            if (shot != shots.end()) shots.erase(shot);
            break;
        case 5:
            if (shot != shots.end()) shot->second.lifetime_best_successes ^= 1;
            break;
        case 6:
            if (shot != shots.end()) shot->second.lifetime_best_min_boost = generator.Float();
            break;
        case 7:
            if (shot != shots.end()) shot->second.lifetime_best_total_boost *= -1.0f;
            break;
        default:
            if (shot != shots.end()) shot->second.attempts ^= 1;
            break;  // not persisted
    }
    return name;
}

// Told the packs changed since its last call, a cache compares only those; told nothing, every
// record. Either way the text is the full serialization, and every pack whose text changed is
// named as changed (the base of the next save is brought up to date by those).
TEST(StatsTextCache, GivesTheFullSerializationAfterEveryChange) {
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        StoreGenerator generator(seed);
        LifetimeStore store = generator.Store();
        LifetimeStore before;
        StatsTextCache cache;
        StatsTextCache told_cache;
        std::set<std::string> told;
        for (int step = 0; step < 40; ++step) {
            const std::string text = SerializePersistentStats(store);
            ASSERT_EQ(cache.Serialize(store), text) << "seed " << seed << " step " << step;
            ASSERT_EQ(told_cache.Serialize(
                          store, step == 0 ? PacksChanged::All() : PacksChanged::Of(told)),
                      text)
                << "seed " << seed << " step " << step << ", told the packs changed";
            const PacksChanged changed = told_cache.TakeEncoded();
            EXPECT_FALSE(changed.all());
            for (const std::string& pack : PacksThatDiffer(before, store)) {
                EXPECT_TRUE(changed.Contains(pack))
                    << "seed " << seed << " step " << step << " pack " << pack;
            }
            before = store;
            told = {ChangeStore(store, generator)};
        }
    }
}

TEST(StatsTextCache, SeesAChangeOfZeroSign) {
    LifetimeStore store;
    store["A"][0] = Bests(1, 1, 0.0f, 0.0f, 0.0f);
    StatsTextCache cache;
    EXPECT_EQ(cache.Serialize(store), "A|0|1|1|0.000000|0.000000|0.000000");
    store["A"][0].lifetime_best_total_boost = -0.0f;
    EXPECT_EQ(cache.Serialize(store), "A|0|1|1|-0.000000|0.000000|0.000000");
}

TEST(StatsTextCache, SeesAChangeOfTheBestRunsSuccessBoostAlone) {
    LifetimeStore store;
    store["A"][0] = Bests(1, 1, 5.0f, 4.0f, 3.0f);
    StatsTextCache cache;
    EXPECT_EQ(cache.Serialize(store), "A|0|1|1|5.000000|4.000000|3.000000");
    store["A"][0].lifetime_best_success_boost = 4.5f;
    EXPECT_EQ(cache.Serialize(store), "A|0|1|1|5.000000|4.500000|3.000000");
}

TEST(StatsTextCache, EmptiedStoreGivesEmptyText) {
    LifetimeStore store;
    store["A"][0] = Bests(1, 1, 1.0f, 1.0f, 1.0f);
    StatsTextCache cache;
    EXPECT_FALSE(cache.Serialize(store).empty());
    store.clear();
    EXPECT_EQ(cache.Serialize(store), "");
}

}  // namespace
