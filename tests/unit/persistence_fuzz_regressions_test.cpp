// Inputs for the stats-file reader that the fuzz target (fuzz/stats_text_fuzz.cpp) checks, kept
// here so that every build checks them: the forms that were hard to get right, and each finding
// of fuzz/run-fuzz.sh as it is fixed. The property is the fuzz target's own: a text either fails
// with one of the reader's errors, or what it reads is written and read again unchanged, and the
// text kept between saves agrees.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "persistence/StatsText.h"
#include "persistence/StatsTextCache.h"

namespace {

void ExpectReadableOrRefused(const std::string& input) {
    LifetimeStore store;
    try {
        store = DeserializePersistentStats(input);
    } catch (const std::invalid_argument&) {
        return;
    } catch (const std::out_of_range&) {
        return;
    }
    const std::string text = SerializePersistentStats(store);
    EXPECT_EQ(SerializePersistentStats(DeserializePersistentStats(text)), text) << input;
    StatsTextCache cache;
    EXPECT_EQ(cache.Serialize(store), text) << input;
}

TEST(StatsTextFuzzRegressions, ReadableOrRefused) {
    const std::string inputs[] = {
        std::string("A|0|1|2|3|4|5\0|", 15),  // a NUL byte is a name byte like any other
        "A|0|1|2|0x|0x.|0x.p1",               // prefixes with no hexadecimal number after them
        "A|0|1|2|0x1p-1074|0x1p-1080|0x1p1024",
        "A|0|1|2|1e-45|1e-46|-1e-38",                           // float subnormals and below
        "A|0|1|2|340282356779733661637539395458142568447|0|0",  // just under the overflow tie
        "A|0|1|2|nan(|nan()|-nan(x_1)",
        "A|0|1|2|999999999999999.9|9999999999999999|0.0000000000000001",  // past 15 digits
        "A|2147483647|-2147483648|+0|-0.000000|+inf|-INFINITY",
        "|||||||;||||||;|||||;;;",
        "A|0|1|2|3|4|5|",
        ";A|0|1|2|3|4|5;",
        "\t|\v|\f|\r|\n| | ",
        "a%3B|0|1|2|3|4|5|%;a%3b|0|1|2|3|4|5|%",                // one name, escaped in either case
        "%25%|0|1|2|3|4|5|%;%|0|1|2|3|4|5|%;%4|0|1|2|3|4|5|%",  // escapes cut short
        "plain%41|0|1|2|3|4|5|%",                               // decodes to a name needing none
    };
    for (const auto& input : inputs) ExpectReadableOrRefused(input);
}

}  // namespace
