// The journal's spreadsheet export: each outcome's row as typed cells (a table), the workbook on
// disk read back from its ZIP (typed cells in every process locale, the sheets frozen, filtered
// and sized, the sheet of outcomes going on past its rows, a chart per pack), its failures each
// one reason with nothing left behind, and the command and the page's button through the plugin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/JournalText.h"
#include "persistence/SpreadsheetCells.h"
#include "persistence/SpreadsheetExportOnDisk.h"
#include "tests/support/FileContents.h"
#include "tests/support/LocaleTest.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/TemporaryFolderTest.h"
#include "tests/support/ZipEntries.h"

namespace fs = std::filesystem;

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// U+FFFD in UTF-8, the mark expected wherever a cell's text cannot keep what it was given. Bytes
// that are not valid UTF-8 get one mark each, so the five bytes of C0 AF ED A0 80 become five
// marks, while a well-formed character that XML does not allow, such as EF BF BE, becomes a single
// one.
const std::string kReplacement = "\xEF\xBF\xBD";

// The outcome is the same for each case, so the checks below can hold shot, attempt, run length
// and goal to constants. The boost comes as text rather than as a number, which lets a case give
// one that does not parse.
JournalEntry Entry(std::int64_t time, std::string_view pack, std::string_view boost) {
    return {.time_utc = time,
            .pack = pack,
            .outcome = {.shot_index = 2, .attempt = 3, .run_length = 10, .goal = true},
            .boost = boost};
}

TEST(SpreadsheetCells, RowsOfOutcomes) {
    // Times are expected as a spreadsheet's day count, in which 1970-01-01 is day 25569.
    // 1797240605 seconds are 20801 whole days and 34205 seconds, hence 46370 + 34205/86400; -43200
    // seconds are half a day back, hence 25568.5.
    const struct {
        const char* name;
        JournalEntry entry;
        double time;
        std::string pack;
        // A finite number fills boost and leaves boost_text empty. Text that is no finite number,
        // "inf" included, leaves boost without a value and goes to boost_text, so what the journal
        // said is still shown; an empty boost leaves both empty.
        std::optional<double> boost;
        std::string boost_text;
    } cases[] = {
        {"the epoch", Entry(0, "P", "0.000000"), 25569.0, "P", 0.0, ""},
        {"a time of day", Entry(1797240605, "P", "16.666664"), 46370.0 + 34205.0 / 86400.0, "P",
         16.666664, ""},
        {"before 1970", Entry(-43200, "Q", "1.5"), 25568.5, "Q", 1.5, ""},
        {"a formula's start", Entry(0, "=SUM(A1)", "1"), 25569.0, "=SUM(A1)", 1.0, ""},
        {"an apostrophe", Entry(0, "'kept", "1"), 25569.0, "'kept", 1.0, ""},
        {"markup", Entry(0, "<b>&amp;</b>", "1"), 25569.0, "<b>&amp;</b>", 1.0, ""},
        {"non-ASCII", Entry(0, "\xC3\x86r\xC3\xB8 caf\xC3\xA9 \xF0\x9F\x8E\xAF", "1"), 25569.0,
         "\xC3\x86r\xC3\xB8 caf\xC3\xA9 \xF0\x9F\x8E\xAF", 1.0, ""},
        {"invalid bytes",
         Entry(0,
               "a\xFF"
               "b\xC3"
               " \xE2\x82",
               "1"),
         25569.0, "a" + kReplacement + "b" + kReplacement + " " + kReplacement + kReplacement, 1.0,
         ""},
        {"an overlong form and a surrogate", Entry(0, "\xC0\xAF\xED\xA0\x80", "1"), 25569.0,
         kReplacement + kReplacement + kReplacement + kReplacement + kReplacement, 1.0, ""},
        {"control characters", Entry(0, "a\x01\tb\x7F\xEF\xBF\xBE", "1"), 25569.0,
         "a" + kReplacement + "\tb\x7F" + kReplacement, 1.0, ""},
        {"no number for a boost", Entry(0, "P", "lots"), 25569.0, "P", std::nullopt, "lots"},
        {"an endless boost", Entry(0, "P", "inf"), 25569.0, "P", std::nullopt, "inf"},
        {"no boost", Entry(0, "P", ""), 25569.0, "P", std::nullopt, ""},
        {"a boost of invalid bytes", Entry(0, "P", "\xFF"), 25569.0, "P", std::nullopt,
         kReplacement},
    };
    // Each row alone, and refilled row after row as the export does, twice through the table:
    // nothing of the row before stays.
    OutcomeRow refilled;
    // Declared outside both loops, like the refilled row, so that every call meets what the call
    // before it left there.
    std::string pack_bytes;
    // The second pass puts the first case after the last one. The epoch's row then has to lose the
    // replacement mark that the invalid boost left in boost_text, and take a number where there
    // was none.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            RefillOutcomeRow(c.entry, refilled, pack_bytes);
            // The freshly made row and the refilled one are held to the same values, so the two
            // ways of filling a row cannot drift apart.
            for (const OutcomeRow& row : {OutcomeRowOf(c.entry), refilled}) {
                EXPECT_DOUBLE_EQ(row.time, c.time);
                EXPECT_EQ(row.pack, c.pack);
                // The entry's shot_index is 2: the index counts from 0, the sheet from 1.
                EXPECT_EQ(row.shot, 3);
                EXPECT_EQ(row.attempt, 3);
                EXPECT_EQ(row.run_length, 10);
                EXPECT_TRUE(row.goal);
                EXPECT_EQ(row.boost, c.boost);
                EXPECT_EQ(row.boost_text, c.boost_text);
            }
        }
    }
}

TEST(SpreadsheetCells, ATextIsCutAtACellsLength) {
    const std::string long_name(kMostCellCharacters + 10, 'x');
    EXPECT_EQ(SpreadsheetText(long_name), std::string(kMostCellCharacters, 'x'));
    // Two bytes but one character each, one character more than a cell takes. The limit counts
    // characters, so twice as many bytes as the limit must remain; a cut by bytes would keep half
    // of them and could split a character.
    std::string wide;
    for (std::size_t i = 0; i < kMostCellCharacters + 1; ++i) wide += "\xC3\xA9";
    EXPECT_EQ(SpreadsheetText(wide), wide.substr(0, 2 * kMostCellCharacters));
}

// One journal line as the journal's own writer forms it, so these tests follow its format without
// spelling it out. The shot counts from 0 here, and the arguments go on by position, so their
// order must stay that of the record.
std::string Record(std::int64_t time, std::string_view pack, std::int32_t shot,
                   std::int32_t attempt, std::int32_t length, bool goal, float boost) {
    std::string out;
    AppendJournalRecord(out, {time, pack, shot, attempt, length, goal, boost});
    return out;
}

// Journal and workbook share one data folder under the temporary one. A test writes a journal or
// leaves it out, calls Export, then looks into the workbook through Parts and at the folder
// through Names.
class SpreadsheetExportTest : public TemporaryFolderTest {
protected:
    SpreadsheetExportTest() : TemporaryFolderTest("halvaren-export-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone, so without this
        // check the paths below would be built on a folder that may not have been made.
        if (HasFatalFailure()) return;
        journal_ = folder_ / "data" / "Halvaren.history.csv";
        workbook_ = folder_ / "data" / "HalvarenJournal.xlsx";
        fs::create_directories(journal_.parent_path());
    }

    // Replaces the whole journal with the mark, the header and the given records. Binary mode
    // keeps line ends as they are on Windows, and the temporary stream closes at the end of the
    // statement, so the file is complete before an export reads it.
    void WriteJournal(const std::string& records) const {
        std::ofstream(journal_, std::ios::binary)
            << kJournalByteOrderMark << kJournalHeader << records;
    }
    // An empty result means the workbook was written; any other text is the reason it was not.
    std::string Export(const SpreadsheetInput& input = {}) const {
        return WriteJournalSpreadsheet(journal_, workbook_, input);
    }
    // The workbook's files, by name.
    std::map<std::string, std::string> Parts() const {
        // An unreadable archive fails the test here but still gives an empty map, so callers go on
        // to compare empty texts instead of reading a value that is not there.
        const auto parts = ReadZipEntries(FileContents(workbook_));
        EXPECT_TRUE(parts.has_value()) << "no ZIP archive";
        return parts.value_or(std::map<std::string, std::string>{});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(workbook_.parent_path()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order. Sorted, the names can be compared as a
        // whole, which also shows a temporary file left beside the two expected ones.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path journal_;
    fs::path workbook_;
};

// Two runs of shot 1 (50%, 100%) and one of shot 2 on a pack named like a formula, one outcome of
// another pack.
std::string Session() {
    // Six outcomes but three complete runs: 1 of 2 and 2 of 2 on the first shot, 1 of 1 on the
    // second. The last record is attempt 1 of 3, so its pack has a shot but no run. It is also the
    // newest, which decides the order of the packs.
    return Record(1797240605, "=SUM(A1)", 0, 1, 2, true, 16.666664f) +
           Record(1797240610, "=SUM(A1)", 0, 2, 2, false, 0.0f) +
           Record(1797240615, "=SUM(A1)", 0, 1, 2, true, 2.5f) +
           Record(1797240620, "=SUM(A1)", 0, 2, 2, true, 2.5f) +
           Record(1797240625, "=SUM(A1)", 1, 1, 1, true, 8.25f) +
           Record(1797240630, "Caf\xC3\xA9 <b>", 0, 1, 3, false, 1.0f);
}

// Numbers are written with '.', whatever the process's locale: libxlsxwriter prints them with
// printf.
class SpreadsheetExportLocale : public SpreadsheetExportTest,
                                public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // Set before the base's SetUp and released after its TearDown, so the whole test runs
        // under the locale. A locale the machine lacks skips the test rather than passing it under
        // another one.
        locale_ = std::make_unique<ScopedProcessLocale>(GetParam());
        if (!locale_->ok()) GTEST_SKIP() << "locale " << GetParam() << " is not generated here";
        SpreadsheetExportTest::SetUp();
    }
    void TearDown() override {
        SpreadsheetExportTest::TearDown();
        locale_.reset();
    }
    std::unique_ptr<ScopedProcessLocale> locale_;
};

TEST_P(SpreadsheetExportLocale, TypedCells) {
    WriteJournal(Session());
    ASSERT_EQ(Export(), "");
    const std::string outcomes = Parts()["xl/worksheets/sheet1.xml"];
    // The time a number in the date-time style (to its last digit or two, which the forms of
    // printing a double differ in), the pack inline text without a mark, the shot and the counts
    // numbers, the boost a number.
    EXPECT_THAT(outcomes, HasSubstr("<row r=\"2\"><c r=\"A2\" s=\"2\"><v>46370.3958912037"));
    // The shot is 1 although the record says 0. The pack stays plain text even though it starts
    // with '=', which a spreadsheet would otherwise take for a formula.
    EXPECT_THAT(outcomes, HasSubstr("<c r=\"B2\" t=\"inlineStr\"><is><t>=SUM(A1)</t></is></c>"
                                    "<c r=\"C2\"><v>1</v></c><c r=\"D2\"><v>1</v></c>"
                                    "<c r=\"E2\"><v>2</v></c>"));
    // The first digits are enough: the boost has been a float and a text on its way here, so its
    // last digits may differ. A locale's decimal comma would already break the match.
    EXPECT_THAT(outcomes, HasSubstr("<c r=\"G2\" s=\"3\"><v>16.66666"));
    EXPECT_THAT(outcomes, HasSubstr("<t>Caf\xC3\xA9 &lt;b&gt;</t>"));
    // A leading apostrophe is the usual way to force text in a spreadsheet; in a typed cell it
    // would become part of the pack's name.
    EXPECT_THAT(outcomes, Not(HasSubstr("'=")));
    EXPECT_THAT(outcomes, Not(HasSubstr("<f>")));  // no formula anywhere
    const std::string runs = Parts()["xl/worksheets/sheet2.xml"];
    // The first shot's first run, one goal in two attempts. The share is stored as 0.5 and shown
    // as a percentage by its style, so it can still be calculated with.
    EXPECT_THAT(runs, HasSubstr("<c r=\"E2\"><v>1</v></c><c r=\"F2\"><v>2</v></c>"
                                "<c r=\"G2\" s=\"4\"><v>0.5</v></c>"));
    EXPECT_THAT(Parts()["xl/styles.xml"],
                AllOf(HasSubstr("formatCode=\"yyyy-mm-dd hh:mm:ss\""),
                      HasSubstr("formatCode=\"0.00\""), HasSubstr("formatCode=\"0.0%\"")));
}

INSTANTIATE_TEST_SUITE_P(Locales, SpreadsheetExportLocale, kLocalesUnderTest, LocaleTestName);

TEST_F(SpreadsheetExportTest, SheetsFrozenFilteredSizedAndAChartPerPack) {
    WriteJournal(Session());
    LifetimeStore store;
    // Joins the shot that the journal also has, by pack name and index 0. The other pack below has
    // no outcome in the journal and must still get a row among the shots.
    store["=SUM(A1)"][0] = {.lifetime_best_successes = 2,
                            .lifetime_attempts_at_best = 2,
                            .lifetime_best_min_boost = 2.5f};
    store["Only in the stats file"][4] = {};
    ASSERT_EQ(Export({.store = &store, .target_percent = 60}), "");
    EXPECT_THAT(Names(), ElementsAre("Halvaren.history.csv", "HalvarenJournal.xlsx"));
    auto parts = Parts();
    EXPECT_THAT(parts["xl/workbook.xml"],
                HasSubstr("<sheets><sheet name=\"Outcomes\" sheetId=\"1\" r:id=\"rId1\"/>"
                          "<sheet name=\"Runs\" sheetId=\"2\" r:id=\"rId2\"/>"
                          "<sheet name=\"Shots\" sheetId=\"3\" r:id=\"rId3\"/>"
                          "<sheet name=\"Charts\" sheetId=\"4\" r:id=\"rId4\"/></sheets>"));
    // Each filter covers the header and every row: 6 outcomes end at row 7, 3 runs at row 4, and 4
    // shots at row 5, namely three from the journal and one from the stats file alone.
    for (const char* filter : {"Outcomes!$A$1:$G$7", "Runs!$A$1:$G$4", "Shots!$A$1:$L$5"})
        EXPECT_THAT(parts["xl/workbook.xml"], HasSubstr(filter));
    // The three sheets of rows; the fourth holds charts and has no header to freeze or filter.
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const std::string xml = parts["xl/worksheets/sheet" + std::to_string(sheet) + ".xml"];
        SCOPED_TRACE(sheet);
        EXPECT_THAT(xml,
                    HasSubstr("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                              "state=\"frozen\"/>"));
        EXPECT_THAT(xml, HasSubstr("<autoFilter ref="));
        EXPECT_THAT(xml, HasSubstr("customWidth=\"1\""));
    }
    // The pack's column as wide as the longest name and a little more.
    EXPECT_THAT(parts["xl/worksheets/sheet3.xml"],
                HasSubstr("<col min=\"1\" max=\"1\" width=\"24.7109375\" customWidth=\"1\"/>"));
    // The newest practice first, in the runs and the shots alike; a pack only the stats file
    // holds after them.
    const std::string shots = parts["xl/worksheets/sheet3.xml"];
    // The accented pack was played five seconds after the last outcome of the other one. It takes
    // row 2, which is why the first shot of "=SUM(A1)" is looked for in row 3 below.
    EXPECT_LT(shots.find("Caf\xC3\xA9"), shots.find("=SUM(A1)"));
    EXPECT_LT(shots.find("=SUM(A1)"), shots.find("Only in the stats file"));
    // Shot 1 of "=SUM(A1)": 2 runs, last 100%, mean 75%, best run 2/2, least boost 2.5, target
    // met, a streak of 2.
    EXPECT_THAT(shots, HasSubstr("<c r=\"C3\"><v>2</v></c><c r=\"D3\" s=\"4\"><v>1</v></c>"
                                 "<c r=\"E3\" s=\"4\"><v>0.75</v></c><c r=\"F3\" s=\"4\"><v>1</v>"
                                 "</c><c r=\"G3\"><v>2</v></c><c r=\"H3\"><v>2</v></c>"
                                 "<c r=\"I3\" s=\"3\"><v>2.5</v></c><c r=\"J3\" t=\"inlineStr\">"
                                 "<is><t>met</t></is></c><c r=\"K3\"><v>2</v></c>"
                                 "<c r=\"L3\"><v>2</v></c>"));
    // One chart: the other pack has no complete run. A line per shot, from the sheet of runs.
    EXPECT_EQ(parts.count("xl/charts/chart2.xml"), 0u);
    // Indexing the map adds an empty text for a missing name, so the absence of a second chart is
    // checked with count instead.
    const std::string chart = parts["xl/charts/chart1.xml"];
    EXPECT_THAT(chart, HasSubstr("<c:lineChart>"));
    EXPECT_THAT(chart, HasSubstr("Consistency of each run: =SUM(A1)"));
    // The series points at cells rather than holding copies of the figures: column C along the
    // axis, column G as the values. Rows 2 and 3 are this shot's two runs, so a change in how the
    // runs are ordered moves these ranges too.
    EXPECT_THAT(chart, HasSubstr("<c:tx><c:v>Shot 1</c:v></c:tx><c:cat><c:numRef>"
                                 "<c:f>Runs!$C$2:$C$3</c:f></c:numRef></c:cat><c:val><c:numRef>"
                                 "<c:f>Runs!$G$2:$G$3</c:f>"));
    // A single run makes a reference to one cell, not a range from a cell to itself.
    EXPECT_THAT(chart, HasSubstr("<c:tx><c:v>Shot 2</c:v></c:tx><c:cat><c:numRef>"
                                 "<c:f>Runs!$C$4</c:f></c:numRef></c:cat><c:val><c:numRef>"
                                 "<c:f>Runs!$G$4</c:f>"));
}

TEST_F(SpreadsheetExportTest, OutcomesPastASheetsRowsGoOnInTheNext) {
    std::string records;
    // One second apart, so the time in a row tells which outcome it is.
    for (std::int32_t i = 0; i < 7; ++i) records += Record(1797240605 + i, "P", 0, 1, 1, true, 1);
    WriteJournal(records);
    // The header counts among the four rows, leaving three outcomes a sheet: 7 splits into 3, 3
    // and 1.
    ASSERT_EQ(Export({.rows_per_sheet = 4}), "");
    auto parts = Parts();
    EXPECT_THAT(parts["xl/workbook.xml"],
                HasSubstr("<sheet name=\"Outcomes\" sheetId=\"1\" r:id=\"rId1\"/>"
                          "<sheet name=\"Outcomes 2\" sheetId=\"2\" r:id=\"rId2\"/>"
                          "<sheet name=\"Outcomes 3\" sheetId=\"3\" r:id=\"rId3\"/>"
                          "<sheet name=\"Runs\""));
    // Each sheet with its header, three outcomes, then the seventh alone.
    for (const auto& [sheet, rows] : {std::pair{1, 4}, {2, 4}, {3, 2}}) {
        const std::string xml = parts["xl/worksheets/sheet" + std::to_string(sheet) + ".xml"];
        EXPECT_THAT(xml, HasSubstr("<t>Time (UTC)</t>")) << sheet;
        EXPECT_THAT(xml, HasSubstr("<row r=\"" + std::to_string(rows) + "\">")) << sheet;
        // The last row is there and the next one is not, which fixes the number of rows without
        // counting them.
        EXPECT_THAT(xml, Not(HasSubstr("<row r=\"" + std::to_string(rows + 1) + "\">"))) << sheet;
    }
    // The seventh outcome, six seconds after the first: 34211/86400 of a day is 0.3959606481.
    // Finding it here shows the order carries on across sheets.
    EXPECT_THAT(parts["xl/worksheets/sheet3.xml"], HasSubstr("<v>46370.3959606481"));
}

// A journal that does not exist counts as one without outcomes, not as a failure, so the export
// succeeds with headers alone.
TEST_F(SpreadsheetExportTest, NoJournalGivesTheSheetsTheirHeaders) {
    ASSERT_EQ(Export(), "");
    auto parts = Parts();
    EXPECT_THAT(parts["xl/worksheets/sheet1.xml"], HasSubstr("<t>Boost</t>"));
    EXPECT_THAT(parts["xl/worksheets/sheet1.xml"], Not(HasSubstr("<row r=\"2\"")));
}

// A failure gives its reason, leaves the workbook an earlier export wrote as it was, and no
// temporary file.
TEST_F(SpreadsheetExportTest, FailuresGiveTheirReasonAndLeaveNothingBehind) {
    WriteJournal(Session());
    ASSERT_EQ(Export(), "");
    const std::string earlier = FileContents(workbook_);
    // The system's calls with just the unflushed rename replaced. The export then gets as far as
    // putting its finished file in the workbook's place and is refused there, when a temporary
    // file exists that has to be cleared away.
    FileOperations refusing = SystemFileOperations();
    refusing.rename_unflushed = [](const fs::path&, const fs::path&) {
        return std::error_code(EACCES, std::generic_category());
    };
    {
        // In force until the closing brace; the exports after it use the system's calls again.
        ScopedFileOperations scoped(refusing);
        EXPECT_EQ(Export(), std::generic_category().message(EACCES));
    }
    EXPECT_EQ(FileContents(workbook_), earlier);
    EXPECT_THAT(Names(), ElementsAre("Halvaren.history.csv", "HalvarenJournal.xlsx"));

    // A folder under the journal's name is a failure, unlike a missing journal. It keeps the name,
    // so the listing below still shows both entries.
    fs::remove(journal_);
    fs::create_directory(journal_);
    EXPECT_EQ(Export(), "the practice journal cannot be read: not a regular file");
    EXPECT_EQ(FileContents(workbook_), earlier);
    EXPECT_THAT(Names(), ElementsAre("Halvaren.history.csv", "HalvarenJournal.xlsx"));

    const fs::path blocked = folder_ / "blocked";
    std::ofstream(blocked) << "a file where the folder should be";
    EXPECT_THAT(WriteJournalSpreadsheet(journal_, blocked / "HalvarenJournal.xlsx", {}),
                Not(IsEmpty()));
}

// A temporary file an export that never finished left behind is removed by the next once its
// process is gone.
TEST_F(SpreadsheetExportTest, AnUnfinishedExportsFileIsRemoved) {
    // Beside the workbook, under its full name with a suffix added, since the folder of the
    // workbook is where the next export clears up.
    const fs::path left = workbook_.string() + ".tmp-999999999-1";
    std::ofstream(left) << "half";
    ASSERT_EQ(Export(), "");
    EXPECT_FALSE(fs::exists(left));
}

fs::path Workbook(PluginHarness& host) {
    return host.home() / "data" / "HalvarenJournal.xlsx";
}

// Gives an empty text when the file is no archive or has no such sheet, so the caller's match
// fails with a message instead of reading through a missing entry.
std::string FirstSheet(const fs::path& workbook) {
    const auto parts = ReadZipEntries(FileContents(workbook));
    if (!parts) return {};
    const auto found = parts->find("xl/worksheets/sheet1.xml");
    return found == parts->end() ? std::string() : found->second;
}

TEST(SpreadsheetExport, CommandAndButtonExportAndSayWhere) {
    PluginHarness host;
    // One goal and one miss under a limit of two attempts. The pack's name holds a comma, an
    // ampersand, angle brackets and a leading '=', so it has to come through both the journal's
    // CSV and the workbook's XML unchanged.
    host.RunAll(
        "hv_plugin_enabled 1\nhv_max_attempts 2\nsim_training \"=Saves, & <Walls>\" 2\n"
        "sim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2\n");
    // Drops the lines logged while playing, so the export's message must be the sole line found
    // next.
    host.TakeLogs();
    const std::string exported = "Journal exported to spreadsheet: " + Workbook(host).string();
    host.RunAll("halvaren_export\n");
    EXPECT_THAT(host.TakeLogs(), ElementsAre(exported));
    EXPECT_THAT(FirstSheet(Workbook(host)), HasSubstr("<t>=Saves, &amp; &lt;Walls&gt;</t>"));
    // Without this the command's workbook would still be there, and the check after the click
    // would pass even if the button wrote no file.
    fs::remove(Workbook(host));
    host.RunAll("sim_click \"Export to Spreadsheet\"\n");
    EXPECT_THAT(host.TakeLogs(), ElementsAre(exported));
    EXPECT_TRUE(fs::is_regular_file(Workbook(host)));

    fs::remove(Workbook(host));
    // A folder with something in it cannot be replaced by a file, so the export must fail whatever
    // rights the test runs with. The reason differs between systems, so the start of the message
    // is all that is compared.
    fs::create_directories(Workbook(host) / "in the way");
    host.RunAll("halvaren_export\n");
    const std::vector<std::string> logs = host.TakeLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_THAT(logs[0], StartsWith("Could not export the journal to a spreadsheet: "));
    // The failed export has to leave alone what stood in its way, contents included.
    EXPECT_TRUE(fs::is_directory(Workbook(host) / "in the way"));
}

}  // namespace
