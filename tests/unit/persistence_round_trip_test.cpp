// Serialize, read, serialize: the text comes back byte for byte, integers and the sentinels
// exactly, every other float within what six decimals can say.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "persistence/StatsText.h"
#include "tests/support/LocaleTest.h"
#include "tests/support/StoreGenerator.h"

namespace {

class StatsRoundTripTest : public LocaleTest {};

INSTANTIATE_TEST_SUITE_P(Locales, StatsRoundTripTest, kLocalesUnderTest, LocaleTestName);

// The float read back from a six-decimal text of `written`: the same one when the text is exact,
// else the nearest float to a value within half a millionth of it.
void ExpectFloatRestored(float read, float written, const std::string& where) {
    if (std::isinf(written) || std::fabs(written) == FLT_MAX || written == std::trunc(written)) {
        EXPECT_EQ(read, written) << where;
        return;
    }
    const float spacing = std::nextafter(std::fabs(written), FLT_MAX) - std::fabs(written);
    EXPECT_LE(std::fabs(read - written), 0.5e-6f + spacing) << where;
}

void ExpectBestsRestored(const ShotStats& read, const ShotStats& written, const std::string& at) {
    EXPECT_EQ(read.lifetime_best_successes, written.lifetime_best_successes) << at;
    EXPECT_EQ(read.lifetime_attempts_at_best, written.lifetime_attempts_at_best) << at;
    ExpectFloatRestored(read.lifetime_best_total_boost, written.lifetime_best_total_boost, at);
    ExpectFloatRestored(read.lifetime_best_success_boost, written.lifetime_best_success_boost, at);
    ExpectFloatRestored(read.lifetime_best_min_boost, written.lifetime_best_min_boost, at);
    EXPECT_EQ(read.attempts, 0) << at;
    EXPECT_EQ(read.min_boost, std::numeric_limits<float>::infinity()) << at;
}

TEST_P(StatsRoundTripTest, GeneratedStoresComeBackAsWritten) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        StoreGenerator generator(seed);
        const LifetimeStore written = generator.Store();
        const std::string text = SerializePersistentStats(written);
        const LifetimeStore read = DeserializePersistentStats(text);
        ASSERT_EQ(SerializePersistentStats(read), text) << "seed " << seed;
        for (const auto& [pack, shots] : written) {
            if (shots.empty()) {
                EXPECT_EQ(read.count(pack), 0u) << "seed " << seed;  // nothing of it was written
                continue;
            }
            ASSERT_EQ(read.count(pack), 1u) << "seed " << seed;
            ASSERT_EQ(read.at(pack).size(), shots.size()) << "seed " << seed;
            for (const auto& [shot, stats] : shots) {
                ExpectBestsRestored(
                    read.at(pack).at(shot), stats,
                    "seed " + std::to_string(seed) + " shot " + std::to_string(shot));
            }
        }
    }
}

}  // namespace
