// The progress report through the plugin: halvaren_report and the page's two buttons write it on
// the background writer and log where (or why not), the open asks the system's opener for the
// report only once it is there, and the journal's failures are the report's reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/JournalOnDisk.h"
#include "persistence/ProgressReportOnDisk.h"
#include "tests/support/FileContents.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/TemporaryFolderTest.h"

namespace fs = std::filesystem;

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

fs::path Report(PluginHarness& host) {
    return host.home() / "data" / "HalvarenReport.html";
}

std::string Written(PluginHarness& host) {
    return "Progress report written to: " + Report(host).string();
}

// Two attempts, the first ended by a goal and the second by an explosion, under a name holding &,
// < and >, which HTML cannot take as they are.
const char* const kSession =
    "hv_plugin_enabled 1\nhv_max_attempts 2\nsim_training \"Saves & <Walls>\" 2\n"
    "sim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2\n";

TEST(ProgressReport, CommandAndButtonWriteTheReportAndSayWhere) {
    PluginHarness host;
    host.RunAll(kSession);
    // Empties the log of the session's own lines; ElementsAre below matches the whole list, so a
    // leftover line would fail it.
    host.TakeLogs();
    host.RunAll("halvaren_report\n");
    EXPECT_THAT(host.TakeLogs(), ElementsAre(Written(host)));
    const std::string page = FileContents(Report(host));
    EXPECT_THAT(page, HasSubstr("<h2>Saves &amp; &lt;Walls&gt;</h2>"));
    // One goal in two attempts: 1 / 2 = 50.0%.
    EXPECT_THAT(page, HasSubstr("<td>1</td><td>1</td><td>50.0%</td>"));
    // Without this the file left by the command would satisfy the last check even if the button
    // wrote nothing.
    fs::remove(Report(host));
    host.RunAll("sim_click \"Write Progress Report\"\n");
    EXPECT_THAT(host.TakeLogs(), ElementsAre(Written(host)));
    EXPECT_TRUE(fs::is_regular_file(Report(host)));
}

TEST(ProgressReport, OneLineWithTheReasonWhenItCannotBeWritten) {
    PluginHarness host;
    host.RunAll(kSession);
    host.TakeLogs();
    // A file cannot be renamed over a folder, and the entry inside keeps a plain remove from
    // clearing the way. The reason is then the system's wording, so only the start of the line is
    // compared.
    fs::create_directories(Report(host) / "in the way");
    host.RunAll("halvaren_report\n");
    const std::vector<std::string> logs = host.TakeLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_THAT(logs[0], StartsWith("Could not write progress report: "));
    EXPECT_TRUE(fs::is_directory(Report(host) / "in the way"));

    // Clears the first obstacle, so that the second failure can only come from the journal.
    fs::remove_all(Report(host));
    const fs::path journal = host.home() / "data" / "Halvaren.history.csv";
    fs::remove(journal);
    fs::create_directory(journal);  // a journal that cannot be read is no empty one
    host.RunAll("halvaren_report\n");
    EXPECT_THAT(host.TakeLogs(),
                ElementsAre("Could not write progress report: the practice journal cannot be "
                            "read: not a regular file"));
    EXPECT_FALSE(fs::exists(Report(host)));
}

TEST(ProgressReport, OpenHandsTheWrittenReportToTheOpener) {
    PluginHarness host;
    std::vector<fs::path> opened;
    std::string refusal;
    Internals(host.plugin()).report_side.open_in_browser = [&](const fs::path& file) {
        opened.push_back(file);
        return refusal;
    };
    host.TakeLogs();
    host.RunAll("sim_click \"Open Progress Report\"\n");
    EXPECT_THAT(host.TakeLogs(),
                ElementsAre("Could not open progress report " + Report(host).string() +
                            ": it is not written yet (Write Progress Report writes it)"));
    EXPECT_TRUE(opened.empty());
    host.RunAll("halvaren_report\nsim_click \"Open Progress Report\"\n");
    EXPECT_THAT(host.TakeLogs(),
                ElementsAre(Written(host), "Progress report opened: " + Report(host).string()));
    EXPECT_THAT(opened, ElementsAre(Report(host)));
    refusal = "xdg-open is not installed";
    host.RunAll("sim_click \"Open Progress Report\"\n");
    EXPECT_THAT(host.TakeLogs(),
                ElementsAre("Could not open progress report " + Report(host).string() +
                            ": xdg-open is not installed"));
}

TEST(ProgressReport, TheSandboxOpensNoBrowser) {
    PluginHarness host;  // the real opener, as the module has it
    host.RunAll("halvaren_report\nsim_click \"Open Progress Report\"\n");
    // Contains rather than ElementsAre, because the log was not emptied first and may also hold
    // the line for the written report.
    EXPECT_THAT(host.TakeLogs(),
                Contains("Could not open progress report " + Report(host).string() +
                         ": this host opens no browser (HALVAREN_NO_BROWSER is set)"));
}

class JournalForTheReport : public TemporaryFolderTest {
protected:
    JournalForTheReport() : TemporaryFolderTest("halvaren-report-journal-") {}
};

// The report reads the journal in blocks, each split among threads: whatever the block size and
// the number of threads, it gathers what one reader in order does, with pack names that hold line
// breaks (so that a split may fall inside a record), records that are no outcome, a record
// longer than a block and a torn last record.
TEST_F(JournalForTheReport, ThreadsAndBlocksGatherWhatOneReaderDoes) {
    const char* const packs[] = {"Plain", "Two\nlines", "Comma, and \"quotes\"", "Third\r\npack"};
    std::string text(kJournalHeader);
    for (int line = 0; line < 20000; ++line) {
        AppendJournalRecord(text, {1797240605 + line * 7, packs[(line / 3) % 4], (line / 5) % 4,
                                   line % 5 + 1, 5, line % 3 != 0, 8.333331f});
        if (line == 7000) text += "not,a,record\r\n";
        if (line == 12000) text += std::string(300 << 10, 'x') + "\r\n";
    }
    text += "2026-12-14T09:30:05Z,Plain,1,1";  // torn
    const fs::path journal = folder_ / "journal.csv";
    std::ofstream(journal, std::ios::binary) << text;

    ReportAggregation in_order;
    ASSERT_TRUE(ReadWholeJournal(journal, [&](const JournalEntry& entry) {
                    in_order.Add(entry.time_utc, entry.pack, entry.outcome.shot_index,
                                 entry.outcome.attempt, entry.outcome.run_length,
                                 entry.outcome.goal);
                }).ok());
    const std::string expected = BuildProgressReport({.journal = &in_order});
    ASSERT_EQ(in_order.NewestFirst().size(), 4u);
    struct Reading {
        std::size_t threads;
        std::size_t block_size;
    };
    for (const Reading reading : {Reading{1, kReportBlockSize}, Reading{4, kReportBlockSize},
                                  Reading{4, 256 << 10}, Reading{8, 200 << 10}}) {
        ReportAggregation gathered;
        EXPECT_EQ(AggregateJournal(journal, gathered, reading.threads, reading.block_size), "");
        EXPECT_EQ(BuildProgressReport({.journal = &gathered}), expected)
            << reading.threads << " threads, blocks of " << reading.block_size;
    }
}

// Another game may append while the report reads: a journal that was empty when it was opened
// still reads whole records, not a byte at a time.
TEST_F(JournalForTheReport, RecordsAppendedAfterTheJournalWasOpenedAreRead) {
    const fs::path journal = folder_ / "journal.csv";
    std::string text(kJournalHeader);
    for (int line = 0; line < 4; ++line)
        AppendJournalRecord(text, {1797240605 + line, "Pack", 0, line % 2 + 1, 2, true, 0.0f});
    std::ofstream(journal, std::ios::binary) << text;
    FileOperations empty_at_open = SystemFileOperations();
    const auto real_status = empty_at_open.file_status;
    empty_at_open.file_status = [real_status](std::FILE* file, std::error_code& error) {
        FileStatus status = real_status(file, error);
        status.size = 0;
        return status;
    };
    const ScopedFileOperations appended_meanwhile(empty_at_open);
    ReportAggregation gathered;
    EXPECT_EQ(AggregateJournal(journal, gathered, 4), "");
    ASSERT_NE(gathered.Find("Pack"), nullptr);
    EXPECT_EQ(gathered.Find("Pack")->runs.at(0).size(), 2u);
}

TEST_F(JournalForTheReport, NoJournalIsNoPracticeAndAFolderIsRefused) {
    ReportAggregation gathered;
    EXPECT_EQ(AggregateJournal(folder_ / "none.csv", gathered, 4), "");
    EXPECT_TRUE(gathered.NewestFirst().empty());
    EXPECT_EQ(AggregateJournal(folder_, gathered, 4), "not a regular file");
}

}  // namespace
