// The practice journal's text: the records as a strict CSV reader reads them, the time and
// number forms under two locales, and the reading back of one pack's outcomes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/JournalText.h"
#include "tests/support/LocaleTest.h"
#include "tests/support/StrictCsv.h"

namespace {

using ::testing::ElementsAre;

// The instant each Record() carries, so its time field comes out the same in every test that
// compares whole lines.
constexpr std::int64_t kDecemberMorning = 1797240605;  // 2026-12-14T09:30:05Z

// Builds one record with AppendJournalRecord, so the reading tests work on the writer's own
// output. The index counts from 0 and the shot column from 1: Record("P") ends in
// ",P,1,1,10,goal,2.500000\r\n".
std::string Record(std::string_view pack, std::int32_t shot_index = 0, std::int32_t attempt = 1,
                   std::int32_t run_length = 10, bool goal = true, float boost = 2.5f) {
    std::string out;
    AppendJournalRecord(out,
                        {kDecemberMorning, pack, shot_index, attempt, run_length, goal, boost});
    return out;
}

// What ReadJournalOutcomes hands over, as text: "shot_index/attempt/run_length/goal|miss".
struct Taken {
    std::vector<std::string> outcomes;
    std::size_t used = 0;
};
Taken Read(std::string_view text, std::string_view pack) {
    Taken taken;
    // The callback runs once for each outcome of `pack`; the return value is how many bytes were
    // consumed. That count ends after the last complete record, whichever pack it belongs to, so a
    // shorter count than the text means a torn tail.
    taken.used = ReadJournalOutcomes(text, pack, [&](const JournalOutcome& o) {
        taken.outcomes.push_back(std::to_string(o.shot_index) + "/" + std::to_string(o.attempt) +
                                 "/" + std::to_string(o.run_length) + (o.goal ? "/goal" : "/miss"));
    });
    return taken;
}

// Runs RecordText once for each entry of kLocalesUnderTest. A locale that writes a decimal comma
// or groups digits would otherwise split 16.666664 or 1234.5 over two fields and break the
// seven-column form.
class JournalCsvTest : public LocaleTest {};
INSTANTIATE_TEST_SUITE_P(Locales, JournalCsvTest, kLocalesUnderTest, LocaleTestName);

TEST_P(JournalCsvTest, RecordText) {
    struct Case {
        JournalRecord record;
        const char* text;
    };
    // The largest index, 2147483647, has to come out as shot 2147483648, one more than 32 signed
    // bits hold, so the step from index to shot number needs a wider type. The boost has six
    // decimals in each row, zero included.
    const Case cases[] = {
        {{kDecemberMorning, "Aerial Basics", 0, 3, 10, true, 16.666664f},
         "2026-12-14T09:30:05Z,Aerial Basics,1,3,10,goal,16.666664\r\n"},
        {{0, "P", 4, 10, 10, false, 0.0f}, "1970-01-01T00:00:00Z,P,5,10,10,miss,0.000000\r\n"},
        {{1709251199, "P", 2147483647, 1, 1, true, 1234.5f},  // the last index still numbered
         "2024-02-29T23:59:59Z,P,2147483648,1,1,goal,1234.500000\r\n"},
        {{946684800, "P", 0, 4, -3, false, 0.25f},  // a run length set below zero
         "2000-01-01T00:00:00Z,P,1,4,-3,miss,0.250000\r\n"},
    };
    for (const Case& c : cases) {
        // A new string for each case, because AppendJournalRecord adds to the end of what it is
        // given.
        std::string out;
        AppendJournalRecord(out, c.record);
        EXPECT_EQ(out, c.text);
    }
}

TEST(JournalCsv, HeaderReadsAsTheSevenColumnNames) {
    // One outer ElementsAre means exactly one row: the header brings its own line end and leaves
    // no empty row behind it.
    EXPECT_THAT(ReadStrictCsv(kJournalHeader),
                ::testing::Optional(ElementsAre(ElementsAre("time_utc", "pack", "shot", "attempt",
                                                            "run_length", "result", "boost"))));
}

// Each pack name as the journal writes it, and the field a strict reader gets back.
struct NameCase {
    const char* what;
    std::string pack;
    std::string field_text;  // the pack's field as it stands in the record
    std::string read_back;   // what a spreadsheet shows
};
// Two steps show in these rows. A name starting with =, +, -, @, tab, CR or an apostrophe first
// gets a "'" in front; then a comma, quote, CR or LF anywhere puts the field in quotes, with inner
// quotes doubled. The apostrophe needs the mark too: without it the names "+1" and "'+1" would
// both be written as '+1 and could not be told apart when read back.
const NameCase kNames[] = {
    {"plain", "Aerial Basics", "Aerial Basics", "Aerial Basics"},
    {"empty", "", "", ""},
    {"comma", "Saves, hard", "\"Saves, hard\"", "Saves, hard"},
    {"quote", "The \"Wall\"", "\"The \"\"Wall\"\"\"", "The \"Wall\""},
    {"only a quote", "\"", "\"\"\"\"", "\""},
    {"CR", "a\rb", "\"a\rb\"", "a\rb"},
    {"LF", "a\nb", "\"a\nb\"", "a\nb"},
    {"CR LF at the end", "ab\r\n", "\"ab\r\n\"", "ab\r\n"},
    {"stats-file separators", "A;B|C", "A;B|C", "A;B|C"},
    {"non-ASCII bytes", "Pr\xC3\xA4zision \xFF\xFE", "Pr\xC3\xA4zision \xFF\xFE",
     "Pr\xC3\xA4zision \xFF\xFE"},
    {"spaces kept", " padded ", " padded ", " padded "},
    // A name a spreadsheet would run as a formula stays text behind a "'".
    {"formula", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "'=HYPERLINK(\"x\")"},
    {"plus", "+1", "'+1", "'+1"},
    {"minus", "-Ceiling-", "'-Ceiling-", "'-Ceiling-"},
    {"at", "@SUM(1)", "'@SUM(1)", "'@SUM(1)"},
    {"tab", "\tx", "'\tx", "'\tx"},
    {"leading CR", "\rx", "\"'\rx\"", "'\rx"},
    {"apostrophe", "'quoted'", "''quoted'", "''quoted'"},
    {"formula sign inside", "a=b", "a=b", "a=b"},
};

TEST(JournalCsv, PackNamesAsAStrictReaderReadsThem) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        const std::string record = Record(c.pack);
        // Checks the exact bytes first, then what a strict reader makes of them, as a wrong
        // quoting could still happen to parse.
        EXPECT_EQ(record, "2026-12-14T09:30:05Z," + c.field_text + ",1,1,10,goal,2.500000\r\n");
        const auto rows = ReadStrictCsv(std::string(kJournalHeader) + record);
        ASSERT_TRUE(rows.has_value());
        // Stops the test here if a line break in the name split the record, before at(1) is used.
        ASSERT_EQ(rows->size(), 2u);
        EXPECT_THAT(rows->at(1), ElementsAre("2026-12-14T09:30:05Z", c.read_back, "1", "1", "10",
                                             "goal", "2.500000"));
    }
}

TEST(JournalCsv, PackNamesReadBackAsTheyWereNamed) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        // Between records of names that differ only by the mark or the quoting.
        const std::string text = std::string(kJournalHeader) + Record("'" + c.pack, 0, 1) +
                                 Record(c.pack, 1, 2) + Record(c.pack + ",", 2, 3) +
                                 Record(c.pack, 3, 4, 10, false);
        // For "+1" the neighbours are written ''+1 and "'+1,", the wanted records '+1. Only
        // attempts 2 and 4 may come back, so the name is compared after the mark and the quoting
        // are undone.
        const Taken taken = Read(text, c.pack);
        EXPECT_THAT(taken.outcomes, ElementsAre("1/2/10/goal", "3/4/10/miss"));
        // Records of other packs count as consumed although they reach no callback.
        EXPECT_EQ(taken.used, text.size());
    }
}

TEST(JournalCsv, RecordsThatAreNoOutcomeArePassedOver) {
    const char* const rows[] = {
        "time_utc,P,shot,attempt,run_length,result,boost\r\n",  // a header naming the pack
        "t,P,1,1,10,goal\r\n",                                  // six fields
        "t,P,1,1,10,goal,2.5,extra\r\n",                        // eight
        "t,P,0,1,10,goal,2.5\r\n",                              // shot 0
        "t,P,2147483649,1,10,goal,2.5\r\n",                     // beyond the last index
        "t,P,1,0,10,goal,2.5\r\n",                              // attempt 0
        "t,P,1, 1,10,goal,2.5\r\n",                             // a space in a number
        "t,P,1,1,ten,goal,2.5\r\n",
        "t,P,1,1,10,GOAL,2.5\r\n",
        "t,P,1,1,10,win,2.5\r\n",
        "\r\n",
        "t\r\n",
        "t,P\r\n",
    };
    for (const char* row : rows) {
        // The good record behind each bad one shows that reading goes on: shot 7 comes back as
        // index 6. Its time "t" is no obstacle here, since ReadJournalOutcomes does not check the
        // time; ReadJournalEntries does.
        const std::string text = std::string(row) + "t,P,7,1,10,miss,0\n";  // LF alone ends it too
        const Taken taken = Read(text, "P");
        EXPECT_THAT(taken.outcomes, ElementsAre("6/1/10/miss")) << row;
        EXPECT_EQ(taken.used, text.size()) << row;
    }
}

TEST(JournalCsv, TornLastRecordIsLeftUnread) {
    const std::string whole = Record("P", 0, 1) + Record("Q, \"x\"", 0, 2) + Record("P", 0, 3);
    // Offsets at which the second and third records start, which are also the only counts a cut
    // text may give.
    const std::size_t second = Record("P", 0, 1).size();
    const std::size_t third = whole.size() - Record("P", 0, 3).size();
    // Every cut inside the second and third records.
    for (std::size_t cut = second + 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string_view text = std::string_view(whole).substr(0, cut);
        // At cut == third the second record is just complete and counts. One byte less leaves its
        // CR without the LF, and it is still torn, so the count stays at `second`. Both packs get
        // the same count, as record ends do not depend on the pack asked for.
        EXPECT_EQ(Read(text, "P").used, cut < third ? second : third);
        EXPECT_EQ(Read(text, "Q, \"x\"").used, cut < third ? second : third);
        const std::vector<std::string> second_read =
            cut < third ? std::vector<std::string>{} : std::vector<std::string>{"0/2/10/goal"};
        EXPECT_EQ(Read(text, "Q, \"x\"").outcomes, second_read);
    }
}

TEST(JournalCsv, QuotedLineBreaksInOtherPacksAreNoRecordEnds) {
    // A reader that split at every LF would report an extra 8/1/10/goal for P. The commas and line
    // breaks put the name in quotes, so the whole of it stays one field.
    const std::string fake = "\nt,P,9,1,10,goal,2.5\r\n";  // a record of P inside a name
    const std::string text = Record(fake) + Record("P", 0, 1);
    EXPECT_THAT(Read(text, "P").outcomes, ElementsAre("0/1/10/goal"));
    EXPECT_THAT(Read(text, fake).outcomes, ElementsAre("0/1/10/goal"));
}

TEST(JournalCsv, TimeFieldIsUtcToTheSecond) {
    // The two 2024 times are one second apart and step from the leap day into March. The last is
    // the final second of a four-digit year and needs more than 32 bits.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {kDecemberMorning, "2026-12-14T09:30:05Z"},
        {1709251199, "2024-02-29T23:59:59Z"},
        {1709251200, "2024-03-01T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
    };
    for (const auto& [time, text] : cases) {
        std::string out;
        AppendUtcTime(out, time);
        EXPECT_EQ(out, text);
    }
}

}  // namespace

// What ReadJournalEntries hands over, as text: "time pack shot_index/attempt/run_length/result".
struct TakenEntries {
    std::vector<std::string> entries;
    std::size_t used = 0;
};
// Like Read, but for all packs at once, so each entry also carries its pack's name and its time as
// seconds since 1970.
TakenEntries ReadAll(std::string_view text) {
    TakenEntries taken;
    taken.used = ReadJournalEntries(text, [&](const JournalEntry& e) {
        taken.entries.push_back(
            std::to_string(e.time_utc) + " " + std::string(e.pack) + " " +
            std::to_string(e.outcome.shot_index) + "/" + std::to_string(e.outcome.attempt) + "/" +
            std::to_string(e.outcome.run_length) + (e.outcome.goal ? "/goal" : "/miss"));
    });
    return taken;
}

TEST(JournalCsv, EveryPacksEntriesAsEachPacksOwnReadGivesThem) {
    std::string text(kJournalHeader);
    // The same outcome for each name, so the entries can differ only in the pack.
    for (const NameCase& c : kNames) text += Record(c.pack, 1, 2, 10, false);
    const TakenEntries taken = ReadAll(text);
    EXPECT_EQ(taken.used, text.size());
    // Guards the indexing below, and shows that the header is not handed over as an entry.
    ASSERT_EQ(taken.entries.size(), std::size(kNames));
    // Entries come in file order with the names as first given: '+1 in the text is "+1" here.
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        EXPECT_EQ(taken.entries[i], "1797240605 " + kNames[i].pack + " 1/2/10/miss")
            << kNames[i].what;
}

TEST(JournalCsv, EntriesWithATimeNotInTheJournalsFormArePassedOver) {
    // All other fields of these rows are valid, so only the time can be the reason an entry is
    // passed over.
    const char* const times[] = {
        "t",
        "2026-12-14 09:30:05Z",  // a space for the T
        "2026-12-14T09:30:05",   // no Z
        "2026-12-14T09:30:05.5Z",
        "2026-13-14T09:30:05Z",  // month 13
        "2026-02-30T09:30:05Z",  // no such day
        "2026-12-14T24:00:00Z",
        "2026-12-14T09:60:05Z",
        "2026-12-14T09:30:60Z",
        "2026-1a-14T09:30:05Z",
    };
    for (const char* time : times) {
        // The record of Q must still arrive, and the refused row still counts as consumed.
        const std::string text = std::string(time) + ",P,1,1,10,goal,2.5\r\n" + Record("Q");
        const TakenEntries taken = ReadAll(text);
        EXPECT_THAT(taken.entries, ElementsAre("1797240605 Q 0/1/10/goal")) << time;
        EXPECT_EQ(taken.used, text.size()) << time;
    }
    EXPECT_THAT(ReadAll("2028-02-29T00:00:00Z,P,1,1,10,goal,2.5\n").entries,
                ElementsAre("1835395200 P 0/1/10/goal"));  // a leap day
}

TEST(JournalCsv, EntriesStopBeforeATornLastRecord) {
    const std::string whole = Record("P", 0, 1) + Record("Q, \"x\"", 0, 2) + Record("P", 0, 3);
    const std::size_t second = Record("P", 0, 1).size();
    const std::size_t third = whole.size() - Record("P", 0, 3).size();
    for (std::size_t cut = second + 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const TakenEntries taken = ReadAll(std::string_view(whole).substr(0, cut));
        // The first record is whole at every cut, so there is at least one entry; the second joins
        // it once the cut reaches `third`.
        EXPECT_EQ(taken.used, cut < third ? second : third);
        EXPECT_EQ(taken.entries.size(), cut < third ? 1u : 2u);
    }
}
