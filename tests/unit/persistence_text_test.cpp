// The stats text: a store of two packs, the older 6-field record, segments and numbers as read,
// and the round trip, each run under the "C" locale and under one with a decimal comma.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "persistence/StatsText.h"
#include "tests/support/LocaleTest.h"
#include "tests/support/StatsRecords.h"

namespace {

// A cleared run holds this as its least boost, and the stats text spells it "inf", so it is used
// both as an expected field value and as input to the serializer.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each TEST_P below runs once for every locale of the suite, with a new fixture object and so new
// notes. Within one test the table loops share a single notes_, so their counts per case hold only
// if a read sets the counts itself instead of adding to those of the read before.
class StatsTextTest : public LocaleTest {
protected:
    StatsTextNotes notes_;
};

INSTANTIATE_TEST_SUITE_P(Locales, StatsTextTest, kLocalesUnderTest, LocaleTestName);

// Bests takes successes, attempts, total boost, success boost and least boost, the order in which
// a record writes them after its pack name and shot index. This store and kTwoPacksText describe
// the same data, so a change to one needs the same change in the other.
LifetimeStore TwoPacksStore() {
    LifetimeStore store;
    store["PackA"][0] = Bests(3, 10, 120.5f, 40.25f, 8.333333f);
    store["PackA"][1] = ShotStats();  // never played to a best: FLT_MAX as its least boost
    store["PackB"][2] = Bests(7, 10, 55.0f, 50.0f, kInf);
    return store;
}

// Seven fields to a record, with ";" between records and none after the last. Floats are written
// in fixed notation with six decimals, which is why FLT_MAX takes 39 digits before its point;
// infinity is a word.
const char* const kTwoPacksText =
    "PackA|0|3|10|120.500000|40.250000|8.333333;"
    "PackA|1|0|0|0.000000|0.000000|340282346638528859811704183484516925440.000000;"
    "PackB|2|7|10|55.000000|50.000000|inf";

// Every field of a record as it comes back from the file: run fields as after a clearing.
void ExpectLoaded(const ShotStats& got, const ShotStats& bests) {
    EXPECT_EQ(got.attempts, 0);
    EXPECT_EQ(got.successes, 0);
    EXPECT_EQ(got.total_boost, 0.0f);
    EXPECT_EQ(got.success_boost, 0.0f);
    // Infinity is the start value of a minimum over no attempts, so the first real boost replaces
    // it. The four other run fields start at zero.
    EXPECT_EQ(got.min_boost, kInf);
    EXPECT_EQ(got.lifetime_best_successes, bests.lifetime_best_successes);
    EXPECT_EQ(got.lifetime_attempts_at_best, bests.lifetime_attempts_at_best);
    // The floats are compared exactly, with no tolerance. That works because the values used here
    // survive six decimals: 8.333333f is written as 8.333333 and reads back as the same float.
    EXPECT_EQ(got.lifetime_best_total_boost, bests.lifetime_best_total_boost);
    EXPECT_EQ(got.lifetime_best_success_boost, bests.lifetime_best_success_boost);
    EXPECT_EQ(got.lifetime_best_min_boost, bests.lifetime_best_min_boost);
}

// Guards the rest of the suite: were the locale with the decimal comma not in force, the other
// tests would pass without having tried it. The parameter is turned into a std::string so that its
// characters are compared.
TEST_P(StatsTextTest, TheLocaleUnderTestIsInForce) {
    const std::string point = std::localeconv()->decimal_point;
    EXPECT_EQ(point, std::string(GetParam()) == "C" ? "." : ",");
}

TEST_P(StatsTextTest, TwoPacksSerializeToOneLine) {
    EXPECT_EQ(SerializePersistentStats(TwoPacksStore()), kTwoPacksText);
}

TEST_P(StatsTextTest, TwoPacksReadBackWithClearedRuns) {
    const LifetimeStore store = DeserializePersistentStats(kTwoPacksText, &notes_);
    // The sizes are asserted, not just expected, because at() below throws on a missing pack or
    // shot. They also show that no additional pack or shot was made.
    ASSERT_EQ(store.size(), 2u);
    ASSERT_EQ(store.at("PackA").size(), 2u);
    ASSERT_EQ(store.at("PackB").size(), 1u);
    ExpectLoaded(store.at("PackA").at(0), Bests(3, 10, 120.5f, 40.25f, 8.333333f));
    ExpectLoaded(store.at("PackA").at(1), Bests(0, 0, 0.0f, 0.0f, FLT_MAX));
    ExpectLoaded(store.at("PackB").at(2), Bests(7, 10, 55.0f, 50.0f, kInf));
    EXPECT_EQ(notes_.legacy_records, 0u);
    EXPECT_EQ(notes_.skipped_segments, 0u);
}

// Six fields lack the attempts, so the reader fills in 10. Here shot 4 has 5 successes, and 90, 30
// and 6 are its total, success and least boost.
TEST_P(StatsTextTest, LegacyRecordAssumesTenAttemptsAndIsCounted) {
    const LifetimeStore store =
        DeserializePersistentStats("PackC|4|5|90.000000|30.000000|6.000000", &notes_);
    ASSERT_EQ(store.size(), 1u);
    ASSERT_EQ(store.at("PackC").size(), 1u);
    ExpectLoaded(store.at("PackC").at(4), Bests(5, 10, 90.0f, 30.0f, 6.0f));
    EXPECT_EQ(notes_.legacy_records, 1u);
}

// The count is of records, not of packs: two shots of "A" and one of "B" give 3.
TEST_P(StatsTextTest, EveryLegacyRecordIsCounted) {
    DeserializePersistentStats("A|0|1|1.0|1.0|1.0;A|1|1|1.0|1.0|1.0;B|0|1|1.0|1.0|1.0", &notes_);
    EXPECT_EQ(notes_.legacy_records, 3u);
}

TEST_P(StatsTextTest, NotesAreOptional) {
    EXPECT_EQ(DeserializePersistentStats("A|0|1|1.0|1.0|1.0").size(), 1u);
}

struct SerializeCase {
    const char* what;
    LifetimeStore store;
    std::string text;
};

TEST_P(StatsTextTest, SerializesAsTheFormatSays) {
    // Keys sort by std::string's comparison, which takes bytes as unsigned: 0xC3 comes after "z"
    // (0x7A), so "zeta" is written first although it is added second.
    LifetimeStore unicode_and_ascii;
    unicode_and_ascii["\xC3\xA9t\xC3\xA9"][0] = Bests(1, 1, 1.0f, 1.0f, 1.0f);
    unicode_and_ascii["zeta"][0] = Bests(1, 1, 1.0f, 1.0f, 1.0f);
    // A pack with no shots writes nothing, so it would not come back from a save. Rounding can
    // lose a value too: 1e-7f becomes 0.000000, and 2.0000005f, held as about 2.00000048, becomes
    // 2.000000. The lowest int is spelled as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    const SerializeCase cases[] = {
        {"empty store", {}, ""},
        {"packs with no shots", {{"A", {}}, {"B", {}}}, ""},
        {"one shot, no separator",
         {{"A", {{0, Bests(1, 2, 3.0f, 4.0f, 5.0f)}}}},
         "A|0|1|2|3.000000|4.000000|5.000000"},
        {"prefix first, upper before lower",
         {{"Pack", {{0, Bests(0, 0, 0, 0, 0)}}},
          {"PackA", {{0, Bests(0, 0, 0, 0, 0)}}},
          {"pack", {{0, Bests(0, 0, 0, 0, 0)}}}},
         "Pack|0|0|0|0.000000|0.000000|0.000000;PackA|0|0|0|0.000000|0.000000|0.000000;"
         "pack|0|0|0|0.000000|0.000000|0.000000"},
        {"high bytes after ASCII", unicode_and_ascii,
         "zeta|0|1|1|1.000000|1.000000|1.000000;"
         "\xC3\xA9t\xC3\xA9|0|1|1|1.000000|1.000000|1.000000"},
        {"signed shot order, negative integers",
         {{"A", {{2, Bests(-5, 1, 0, 0, 0)}, {-1, Bests(0, -2147483647 - 1, 0, 0, 0)}}}},
         "A|-1|0|-2147483648|0.000000|0.000000|0.000000;A|2|-5|1|0.000000|0.000000|0.000000"},
        {"six decimals, rounded",
         {{"A", {{0, Bests(0, 0, 0.1f, 1e-7f, 2.0000005f)}}}},
         "A|0|0|0|0.100000|0.000000|2.000000"},
        {"infinities and the largest float",
         {{"A", {{0, Bests(0, 0, -kInf, -FLT_MAX, kInf)}}}},
         "A|0|0|0|-inf|-340282346638528859811704183484516925440.000000|inf"},
        {"white space kept in names",
         {{" A ", {{0, Bests(0, 0, 0, 0, 0)}}}},
         " A |0|0|0|0.000000|0.000000|0.000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(SerializePersistentStats(c.store), c.text) << c.what;
}

// A case is checked by reading its text and writing the store again, so the expected value is the
// canonical form: sorted, with six decimals, and with the skipped segments gone.
struct ReadCase {
    const char* what;
    std::string text;
    std::string read_back;  // the store read, written again
    std::size_t legacy_lines;
};

TEST_P(StatsTextTest, ReadsByTheSplittingRules) {
    const std::string r = "|0|1|2|3.0|4.0|5.0";                 // the numbers of a current record
    // Cases with other leading fields reuse the tail of this: substr(2) drops "|0" and leaves
    // "|1|2|3.000000...", and substr(6) drops all three integers and leaves
    // "|3.000000|4.000000|5.000000".
    const std::string w = "|0|1|2|3.000000|4.000000|5.000000";  // the same, written
    // The number of fields decides how a segment is read: seven are a current record, six a legacy
    // one, and other plain segments are skipped. One "|" at the very end adds no field, so a
    // current record cut to "A|0|1|2|3.0|4.0|" passes for a legacy one: 1 success, boosts 2, 3 and
    // 4, and 10 attempts assumed. Numbers stop at the first character that does not fit, so
    // "12abc" is 12 and "0x" is 0. 1e39 is beyond a float but not a double, and becomes inf
    // instead of an error.
    const ReadCase cases[] = {
        {"empty text", "", "", 0},
        {"only separators", ";;;", "", 0},
        {"one byte", "x", "", 0},
        {"trailing separator", "A" + r + ";", "A" + w, 0},
        {"empty segment between", "A" + r + ";;B" + r, "A" + w + ";B" + w, 0},
        {"5 and 8 fields skipped, neighbours read", "A" + r + ";B|0|1|2|3;C" + r + "|9;D" + r,
         "A" + w + ";D" + w, 0},
        {"one | after the seventh field", "A" + r + "|", "A" + w, 0},
        {"|| makes an empty field", "A|0|1||2|3.0|4.0|5.0", "", 0},
        {"| in a name skips the record", "A|B" + r + ";C" + r, "C" + w, 0},
        {"; in a name keeps the part after it", "A;B" + r, "B" + w, 0},
        {"names are not trimmed", " A" + r + "; A " + r + ";A" + r,
         " A" + w + "; A " + w + ";A" + w, 0},
        {"empty name", r, w, 0},
        {"numbers read up to what follows", "A| 7|12abc|\t3|  1.5x|+2|-0.25e1",
         "A|7|12|3|1.500000|2.000000|-2.500000", 0},
        {"a comma ends the number whatever the locale", "A|0|1|2|3,75|4.5|5,5",
         "A|0|1|2|3.000000|4.500000|5.000000", 0},
        {"negative shot index kept", "A|-1|1|2|3.0|4.0|5.0", "A|-1|1|2" + w.substr(6), 0},
        {"inf, infinity and values past the float range", "A|0|1|2|inf|INFINITY|1e39",
         "A|0|1|2|inf|inf|inf", 0},
        {"the largest float exactly", "A|0|1|2|0|0|3.4028234663852886e38",
         "A|0|1|2|0.000000|0.000000|340282346638528859811704183484516925440.000000", 0},
        {"hexadecimal", "A|0|1|2|0x1.8p1|-0X10|0x", "A|0|1|2|3.000000|-16.000000|0.000000", 0},
        {"later record wins in every field", "A|0|9|9|9|9|9;A" + r, "A" + w, 0},
        {"shots sorted whatever the order read", "A|5|1|2|3|4|5;A|-3|1|2|3|4|5;A|0|1|2|3|4|5",
         "A|-3" + w.substr(2) + ";A" + w + ";A|5" + w.substr(2), 0},
        {"legacy and current mixed", "A|0|5|1.0|2.0|3.0;B" + r,
         "A|0|5|10|1.000000|2.000000|3.000000;B" + w, 1},
        {"signs and zeros as written", "A|-0|-5|007|-0.000000|-.5|0.",
         "A|0|-5|7|-0.000000|-0.500000|0.000000", 0},
        {"integers read as far as they go", "A|1.9|2e1|0x3|3.0|4.0|5.0", "A|1|2|0" + w.substr(6),
         0},
        {"nine digits, ten, and the ends of the range",
         "A|999999999|1000000000|2147483647|3.0|4.0|5.0;B|-2147483648|0000000001|-999999999" +
             w.substr(6),
         "A|999999999|1000000000|2147483647" + w.substr(6) + ";B|-2147483648|1|-999999999" +
             w.substr(6),
         0},
        {"fifteen digits and more", "A|0|1|2|123456789012345|1234567890123456|12345678.9012345",
         "A|0|1|2|123456788103168.000000|1234567948140544.000000|12345679.000000", 0},
        {"more fraction digits than six, and fewer",
         "A|0|1|2|1234567.89012345678|0.000000000000001|99999999.999999;B|0|1|2|0.1234567|1.5|2",
         "A|0|1|2|1234567.875000|0.000000|100000000.000000;B|0|1|2|0.123457|1.500000|2.000000", 0},
        {"a line break after the last number", "A" + r + "\n;B" + r + "\r\n", "A" + w + ";B" + w,
         0},
        {"a record cut after a separator is six fields", "A|0|1|2|3.0|4.0|",
         "A|0|1|10|2.000000|3.000000|4.000000", 1},
        {"overlong fields",
         std::string(300, 'N') + "|" + std::string(30, '0') + "7|1|2|1" + std::string(59, '0') +
             "|0." + std::string(50, '0') + "1|5.0",
         std::string(300, 'N') + "|7|1|2|inf|0.000000|5.000000", 0},
        {"a record cut in its last number", "B" + r + ";A|0|1|2|3.0|4.0|5.", "A" + w + ";B" + w, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SerializePersistentStats(DeserializePersistentStats(c.text, &notes_)),
                  c.read_back);
        // Checked for the cases that expect 0 as well, so a legacy record counted in one case must
        // not linger into the next.
        EXPECT_EQ(notes_.legacy_records, c.legacy_lines);
    }
}

// The whole message is compared, so its wording, and which of stoi and stod it names, is part of
// what callers get.
struct ErrorCase {
    const char* text;
    const char* message;
};

// A bad number anywhere loses the whole text: nothing is returned, and a legacy record that
// fails is not counted.
TEST_P(StatsTextTest, FirstBadNumberStopsTheRead) {
    // The integers of a record are converted before its floats, and each group in field order,
    // which decides the error reported when two fields are bad. Floats fail only outside the range
    // of a double, at either end: 1e999 and 1e-999 both throw. An earlier good record does not
    // save the read.
    const ErrorCase cases[] = {
        {"PackA||3|10|1.0|1.0|1.0", "invalid stoi argument"},
        {"A|0|1|2|3|4|5;PackA|x|3|10|1.0|1.0|1.0", "invalid stoi argument"},
        {"PackA|99999999999|3|10|1.0|1.0|1.0", "stoi argument out of range"},
        {"PackA|0|3|-2147483649|1.0|1.0|1.0", "stoi argument out of range"},
        {"PackA|0|3|10|abc|1.0|1.0", "invalid stod argument"},
        {"PackA|0|3|10|1.0|1.0|1e999", "stod argument out of range"},
        {"PackA|0|3|10|1.0|1.0|1e-999", "stod argument out of range"},
        {"PackA|0|3|10|1e999|x|1.0", "stod argument out of range"},  // fields in order
        {"PackA|x|3|10|1e999|1.0|1.0", "invalid stoi argument"},     // integers first
        {"PackC|4|5|90.0|30.0|x", "invalid stod argument"},
        {"PackC|4|5|90.0|30.0|6.0;A|0|1|2|3|4|x", "invalid stod argument"},
    };
    for (const auto& c : cases) {
        // std::invalid_argument and std::out_of_range both derive from std::logic_error, so one
        // handler takes either. ADD_FAILURE is reached only if the read returns, and it lets the
        // loop go on to the next case.
        try {
            DeserializePersistentStats(c.text, &notes_);
            ADD_FAILURE() << c.text << ": no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.text;
        }
        // The 24 characters reach through the first ";", so only the case with a complete legacy
        // record ahead of the bad one matches. Its count of 1 must be in the notes even though the
        // read ended in an exception.
        const bool legacy_read_first = std::strncmp(c.text, "PackC|4|5|90.0|30.0|6.0;", 24) == 0;
        EXPECT_EQ(notes_.legacy_records, legacy_read_first ? 1u : 0u) << c.text;
    }
}

// --- Pack names holding separators ---

struct NameCase {
    std::string name;
    std::string record;  // how shot 0 of the pack is written
};

const std::string kNumbers = "|0|1|2|3.000000|4.000000|5.000000";

// Every name comes back as it was, beside a pack "b" whose record no name may change; a name
// that needs encoding ends its record in "|%", which older readers skip as 8 fields.
TEST_P(StatsTextTest, EveryPackNameComesBackExactly) {
    // Only ";" or "|" makes a name need encoding. Once it does, "%" is encoded as well, or a "%3B"
    // already in the name would decode to ";". Without the "|%" ending a name is taken literally,
    // which is how "a%3Bb" stays as it is. The name with a zero byte is built with its length,
    // since a plain literal would end at that byte.
    const NameCase cases[] = {
        {"a;b", "a%3Bb" + kNumbers + "|%"},
        {"x|y", "x%7Cy" + kNumbers + "|%"},
        {"a|b|c|d|e|f|g", "a%7Cb%7Cc%7Cd%7Ce%7Cf%7Cg" + kNumbers + "|%"},
        {"a|b|c|d|e|f|g;h", "a%7Cb%7Cc%7Cd%7Ce%7Cf%7Cg%3Bh" + kNumbers + "|%"},
        {";", "%3B" + kNumbers + "|%"},
        {"|", "%7C" + kNumbers + "|%"},
        {"50%;off", "50%25%3Boff" + kNumbers + "|%"},
        {"line\r\nbreak", "line\r\nbreak" + kNumbers},  // needs no encoding
        {"", kNumbers},
        {"50%", "50%" + kNumbers},
        {"a%3Bb", "a%3Bb" + kNumbers},  // looks encoded, is written as it is
        {std::string("nul\0;", 5), std::string("nul\0%3B", 7) + kNumbers + "|%"},
    };
    const std::string other = "b|0|6|7|8.000000|9.000000|10.000000";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LifetimeStore store;
        store[c.name][0] = Bests(1, 2, 3.0f, 4.0f, 5.0f);
        store["b"][0] = Bests(6, 7, 8.0f, 9.0f, 10.0f);
        const std::string text = SerializePersistentStats(store);
        // Records follow the order of the names themselves, so "a;b" is written before "b", and
        // "x|y" after it.
        const std::string expected = c.name < "b" ? c.record + ";" + other : other + ";" + c.record;
        EXPECT_EQ(text, expected);
        const LifetimeStore read = DeserializePersistentStats(text, &notes_);
        EXPECT_EQ(notes_.skipped_segments, 0u);
        // Two packs, one of them under the exact name, rule out a name that was split at its
        // separator or that ran into "b".
        ASSERT_EQ(read.size(), 2u);
        ASSERT_EQ(read.count(c.name), 1u);
        ExpectLoaded(read.at(c.name).at(0), Bests(1, 2, 3.0f, 4.0f, 5.0f));
        ExpectLoaded(read.at("b").at(0), Bests(6, 7, 8.0f, 9.0f, 10.0f));
    }
}

// What a reader without the encoding makes of it: every encoded record is one segment of 8
// fields, which it skips, and the other records are written exactly as before.
TEST_P(StatsTextTest, EncodedRecordsAreWholeSegmentsOfEightFields) {
    LifetimeStore plain;
    plain["Alpha"][0] = Bests(3, 10, 1.0f, 2.0f, 3.0f);
    plain["b"][4] = Bests(1, 10, 1.0f, 1.0f, 1.0f);
    LifetimeStore odd = plain;
    // Written without encoding, this record would split at the ";", and its second half,
    // "Alpha|0|9|10|...", would read as a later record of "Alpha" and replace its 3 successes with
    // 9.
    odd["Zed;Alpha"][0] = Bests(9, 10, 9.0f, 9.0f, 9.0f);
    odd["x|y"][1] = Bests(8, 10, 8.0f, 8.0f, 8.0f);
    const std::string text = SerializePersistentStats(odd);
    std::string without_encoded;
    std::size_t start = 0;
    while (start <= text.size()) {
        // find gives npos for the last segment, which has no ";" after it; min turns that into the
        // end of the text. The next start is then past the size, and the loop ends.
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string segment = text.substr(start, end - start);
        if (segment.ends_with("|%")) {
            // Seven bars make eight fields: the name, the six numbers and the "%". A raw "|" left
            // in the name would raise the count.
            EXPECT_EQ(std::count(segment.begin(), segment.end(), '|'), 7) << segment;
        } else {
            without_encoded += (without_encoded.empty() ? "" : ";") + segment;
        }
        start = end + 1;
    }
    EXPECT_EQ(without_encoded, SerializePersistentStats(plain));
}

// Here skipped counts the segments that held something but gave no record, and packs is the size
// of the store read.
struct SkipCase {
    const char* what;
    std::string text;
    std::size_t skipped;
    std::size_t packs;
};

TEST_P(StatsTextTest, CountsTheNonEmptySegmentsItSkips) {
    const std::string r = "|0|1|2|3|4|5";
    // A line break separates nothing: three records on lines of their own form one segment of 19
    // fields, skipped as one. A broken escape in a name also costs only its own segment and does
    // not throw as a bad number does.
    const SkipCase cases[] = {
        {"empty text", "", 0, 0},
        {"empty segments", ";;" + std::string("A") + r + ";", 0, 1},
        {"one byte", "x", 1, 0},
        {"one record per line", "A" + r + "\nB" + r + "\nC" + r + "\n", 1, 0},
        {"5 and 8 fields", "A" + r + ";B|0|1|2|3;C" + r + "|9", 2, 1},
        {"a lone |", "|", 1, 0},
        {"legacy record", "A|0|1|2|3|4", 0, 1},
        {"encoded name", "a%3Bb" + r + "|%", 0, 1},
        {"lower-case escape", "a%3bb" + r + "|%", 0, 1},
        {"escape cut short", "a%3" + r + "|%", 1, 0},
        {"escape not hexadecimal", "a%zz" + r + "|%", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DeserializePersistentStats(c.text, &notes_).size(), c.packs);
        EXPECT_EQ(notes_.skipped_segments, c.skipped);
    }
    // The table checks only how many packs came back. This shows that the lower-case escape was
    // really decoded and not kept as part of the name.
    EXPECT_EQ(DeserializePersistentStats("a%3bb" + r + "|%").count("a;b"), 1u);
}

// A closing game's hand-off: its resets as segments of three fields, then its records. A reader
// of records alone (the stats file's, and those of versions before the resets) skips the reset
// segments and reads the records; a hand-off with no reset is the records' text, as before.
TEST_P(StatsTextTest, HandOffCarriesItsResetsBeforeItsRecords) {
    struct HandOffCase {
        const char* what;
        HandOff hand_off;
        std::string text;
    };
    LifetimeStore one;
    one["P"][1] = Bests(1, 2, 3.0f, 4.0f, 5.0f);
    const std::string record = "P|1|1|2|3.000000|4.000000|5.000000";
    // In a reset segment a lone "%" is encoded too ("50%" gives "50%25"), unlike in a record,
    // because every reset segment ends in the "%" mark. A pack may be both reset and have records;
    // the reset comes first, so the records stand for play after it.
    const HandOffCase cases[] = {
        {"records alone", {{}, one}, record},
        {"a reset alone", {{"P"}, {}}, "P|reset|%"},
        {"a reset and what was played since", {{"P"}, one}, "P|reset|%;" + record},
        {"names encoded, whatever they hold",
         {{"50%", "a;b", "x|y"}, {}},
         "50%25|reset|%;a%3Bb|reset|%;x%7Cy|reset|%"},
        {"nothing", {}, ""},
    };
    for (const HandOffCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = SerializeHandOff(c.hand_off);
        EXPECT_EQ(text, c.text);
        const HandOff read = DeserializeHandOff(text);
        EXPECT_EQ(read.reset, c.hand_off.reset);
        EXPECT_EQ(SerializePersistentStats(read.bests), SerializePersistentStats(c.hand_off.bests));
        // The same text goes through the reader of records alone: it must give the same bests, and
        // its skipped count must equal the number of resets, so no reset was taken for a record.
        EXPECT_EQ(SerializePersistentStats(DeserializePersistentStats(text, &notes_)),
                  SerializePersistentStats(c.hand_off.bests));
        EXPECT_EQ(notes_.skipped_segments, c.hand_off.reset.size());
    }
    // The first segment has three fields but not "%" as the last, and the second lacks the third
    // field; neither may be taken as an order to clear a pack.
    EXPECT_TRUE(DeserializeHandOff("P|reset|x;Q|reset").reset.empty()) << "no reset segments";
}

}  // namespace
