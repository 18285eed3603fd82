// The practice journal on disk: appends in one write, the header once (two programs starting
// the journal at once included), a torn last record read past and closed before the next append,
// long journals read in pieces, whatever is not a regular file refused without hanging, and every
// file operation's failure reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/JournalOnDisk.h"
#include "persistence/ProgressReportOnDisk.h"
#include "tests/support/FailingFiles.h"
#include "tests/support/FileContents.h"
#include "tests/support/StrictCsv.h"
#include "tests/support/TemporaryFolderTest.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string Record(std::string_view pack, std::int32_t attempt, bool goal = true) {
    std::string out;
    AppendJournalRecord(out, {1797240605, pack, 0, attempt, 10, goal, 2.5f});
    return out;
}

// What AppendToJournal starts a journal with: the byte-order mark, then the header.
std::string NewJournal() {
    return std::string(kJournalByteOrderMark) + std::string(kJournalHeader);
}

class JournalFileTest : public TemporaryFolderTest {
protected:
    JournalFileTest() : TemporaryFolderTest("halvaren-journal-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        if (HasFatalFailure()) return;
        journal_ = folder_ / "Halvaren.history.csv";
    }

    std::string Bytes() const { return FileContents(journal_); }
    void Write(const std::string& bytes) const {
        std::ofstream(journal_, std::ios::binary) << bytes;
    }
    void Append(const std::string& records) {
        const JournalResult result = AppendToJournal(journal_, records, end_);
        EXPECT_TRUE(result.ok()) << result.failure;
    }
    // The attempts of `pack`'s outcomes, in the order read.
    std::vector<std::int32_t> Attempts(std::string_view pack, JournalResult* result = nullptr) {
        std::vector<std::int32_t> attempts;
        const JournalResult read = ReadJournal(
            journal_, pack, [&](const JournalOutcome& o) { attempts.push_back(o.attempt); }, end_);
        if (result != nullptr)
            *result = read;
        else
            EXPECT_TRUE(read.ok()) << read.failure;
        return attempts;
    }

    fs::path journal_;
    JournalEnd end_;  // as the plugin keeps it between calls
};

TEST_F(JournalFileTest, HeaderOnceThenOneRecordPerAppend) {
    Append(Record("P", 1));
    EXPECT_EQ(Bytes(), NewJournal() + Record("P", 1));
    Append(Record("P", 2) + Record("Q", 1));
    EXPECT_EQ(Bytes(), NewJournal() + Record("P", 1) + Record("P", 2) + Record("Q", 1));
    const auto rows = ReadStrictCsv(Bytes().substr(kJournalByteOrderMark.size()));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->size(), 4u);
    EXPECT_THAT(Attempts("P"), ElementsAre(1, 2));
}

TEST_F(JournalFileTest, AnEmptyJournalGetsTheMarkAndTheHeader) {
    Write("");
    Append(Record("P", 1));
    EXPECT_EQ(Bytes(), NewJournal() + Record("P", 1));
}

// Only a journal's start gets the byte-order mark: one an older version started has none, and
// is appended to as it is; the readers take the records of either, and of a mark with no header
// after it, but a mark anywhere else is a record's own bytes: the time it stands before is no
// time, which only the whole journal's reader looks at.
TEST_F(JournalFileTest, ReadWithOrWithoutAByteOrderMark) {
    const std::string mark(kJournalByteOrderMark);
    const struct {
        const char* name;
        std::string journal;
        std::vector<std::int32_t> whole;  // the attempts the whole journal's reader takes
    } cases[] = {
        {"no mark", std::string(kJournalHeader) + Record("P", 1), {1, 2}},
        {"a mark", NewJournal() + Record("P", 1), {1, 2}},
        {"a mark, no header", mark + Record("P", 1), {1, 2}},
        {"two marks", mark + mark + Record("P", 1), {2}},
        {"a mark before a later record", NewJournal() + mark + Record("P", 1), {2}},
        {"half a mark", mark.substr(0, 2) + Record("P", 1), {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.journal);
        end_ = {};
        Append(Record("P", 2));
        EXPECT_EQ(Bytes(), c.journal + Record("P", 2));
        EXPECT_THAT(Attempts("P"), ElementsAre(1, 2));
        std::vector<std::int32_t> whole;
        EXPECT_TRUE(ReadWholeJournal(journal_, [&](const JournalEntry& entry) {
                        whole.push_back(entry.outcome.attempt);
                    }).ok());
        EXPECT_THAT(whole, ElementsAreArray(c.whole));
        // The progress report's reader, on threads of its own, takes the same.
        ReportAggregation aggregation;
        EXPECT_EQ(AggregateJournal(journal_, aggregation, 2), "");
        const ReportPack* pack = aggregation.Find("P");
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->trends.shots().at(0).last_outcome_attempt, c.whole.back());
        EXPECT_EQ(pack->sessions.at(0).attempts, static_cast<std::int64_t>(c.whole.size()));
    }
}

TEST_F(JournalFileTest, NoJournalReadsAsNoOutcome) {
    EXPECT_THAT(Attempts("P"), IsEmpty());
    EXPECT_FALSE(fs::exists(journal_));
}

// A crash during a write leaves any start of the record; the journal reads past it, and the next
// append starts on a new line, even when the tear fell inside a quoted name.
TEST_F(JournalFileTest, TornLastRecordAtEveryCut) {
    const std::string tricky = "Q \"x\", y\r\nz";
    const std::string kept = std::string(kJournalHeader) + Record(tricky, 1) + Record("P", 1);
    const std::string torn = Record(tricky, 2);
    for (std::size_t cut = 1; cut < torn.size() - 1; ++cut) {
        SCOPED_TRACE(::testing::Message() << "cut after " << cut << " bytes");
        Write(kept + torn.substr(0, cut));
        EXPECT_THAT(Attempts(tricky), ElementsAre(1));
        Append(Record(tricky, 3) + Record("P", 2));
        EXPECT_THAT(Attempts(tricky), ElementsAre(1, 3));
        EXPECT_THAT(Attempts("P"), ElementsAre(1, 2));
        // A spreadsheet reads the whole file, the torn record as one malformed row.
        const auto rows = ReadStrictCsv(Bytes());
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 6u);
        EXPECT_THAT(rows->at(4), ElementsAre("2026-12-14T09:30:05Z", tricky, "1", "3", "10", "goal",
                                             "2.500000"));
    }
}

// A journal found shorter than where this game last saw it end (cut back inside a record, by a
// copy put back or a crash), and one whose torn record lies beyond the first piece read: the
// next append still starts on a line of its own.
TEST_F(JournalFileTest, TornRecordIsClosedWhereverItLies) {
    struct Case {
        const char* what;
        std::size_t records;  // before the cut
        bool known;           // this game read the journal to its end first
    };
    const Case cases[] = {
        {"cut below its known length", 20, true},
        {"torn past a 1 MiB read", 30000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text(kJournalHeader);
        for (std::size_t i = 1; i <= c.records; ++i)
            text += Record("P", static_cast<std::int32_t>(i));
        if (!c.known) {
            ASSERT_GT(text.size(), std::size_t{1} << 20);
        }
        Write(text);
        end_ = {};
        if (c.known) Attempts("P");
        Write(text.substr(0, text.size() - 7));  // the last record cut short
        Append(Record("Q", 1));
        EXPECT_THAT(Attempts("Q"), ElementsAre(1));
        const auto rows = ReadStrictCsv(Bytes());
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(rows->size(), c.records + 2);
        EXPECT_EQ(rows->back().at(1), "Q");
    }
}

TEST_F(JournalFileTest, TornRecordEndingInCrIsClosedToo) {
    Write(std::string(kJournalHeader) + "2026-12-14T09:30:05Z,P,1,1\r");
    Append(Record("P", 2));
    EXPECT_THAT(Attempts("P"), ElementsAre(2));
    EXPECT_TRUE(ReadStrictCsv(Bytes()).has_value());
}

TEST_F(JournalFileTest, LongJournalIsReadAcrossPieces) {
    // Over three pieces, with records of a name holding line breaks across their seams.
    std::string text(kJournalHeader);
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 1; text.size() < (std::size_t{7} << 19); ++i) {
        text += Record(i % 3 == 0 ? "P" : "Other,\n\"pack\"\r\n", i);
        if (i % 3 == 0) expected.push_back(i);
    }
    Write(text);
    EXPECT_THAT(Attempts("P"), ElementsAreArray(expected));
}

TEST_F(JournalFileTest, RecordLongerThanAPieceIsPassedOver) {
    Write(std::string(kJournalHeader) + Record("P", 1) + std::string(3 << 20, 'x') + "\r\n" +
          Record("P", 2) + std::string(5 << 19, ',') + "\n" + Record("P", 3));
    EXPECT_THAT(Attempts("P"), ElementsAre(1, 2, 3));
}

// Two games on one journal: an append after the other game's reads only what that one added
// since this one last saw the journal end, never the records before; what the other left torn
// is still closed first.
TEST_F(JournalFileTest, AppendAfterAnotherProgramsReadsOnlyWhatItAdded) {
    std::string before(kJournalHeader);
    for (std::int32_t i = 1; i <= 2000; ++i) before += Record("P", i);
    Write(before);
    Attempts("P");  // this game knows where the journal ends
    for (const bool other_torn : {false, true}) {
        const std::string added = Record("Other", 1);
        JournalEnd other_end;
        ASSERT_TRUE(AppendToJournal(journal_, added, other_end).ok());
        std::string torn;
        if (other_torn) {
            torn = Record("Other", 2).substr(0, 9);
            std::ofstream(journal_, std::ios::binary | std::ios::app) << torn;
        }
        std::size_t read = 0;
        FileOperations counting = SystemFileOperations();
        counting.read = [&, system = counting.read](void* data, std::size_t size, std::FILE* file,
                                                    std::error_code& error) {
            const std::size_t got = system(data, size, file, error);
            read += got;
            return got;
        };
        counting.read_at = [&, system = counting.read_at](void* data, std::size_t size,
                                                          std::int64_t offset, std::FILE* file,
                                                          std::error_code& error) {
            const std::size_t got = system(data, size, offset, file, error);
            read += got;
            return got;
        };
        const std::string mine = Record("P", 3000 + other_torn);
        {
            ScopedFileOperations observed(counting);
            Append(mine);
        }
        EXPECT_EQ(read, added.size() + torn.size()) << other_torn;
        before += added + torn + (other_torn ? std::string(CloseTornRecord(torn)) : "") + mine;
        EXPECT_EQ(Bytes(), before) << other_torn;
    }
}

TEST_F(JournalFileTest, FolderInItsPlaceIsRefused) {
    fs::create_directory(journal_);
    JournalResult read;
    EXPECT_THAT(Attempts("P", &read), IsEmpty());
    EXPECT_FALSE(read.ok());
    const JournalResult appended = AppendToJournal(journal_, Record("P", 1), end_);
    EXPECT_FALSE(appended.ok());
    EXPECT_TRUE(fs::is_directory(journal_));
}

TEST_F(JournalFileTest, MissingFolderIsAFailureOfTheAppend) {
    const JournalResult appended =
        AppendToJournal(folder_ / "gone" / "Halvaren.history.csv", Record("P", 1), end_);
    EXPECT_FALSE(appended.ok());
    EXPECT_FALSE(appended.failure.empty());
}

// --- Through the file-operations seam ---

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Each failure is reported with the system's reason and loses nothing already in the journal;
// once the file system behaves again the next append and read go on as before.
TEST_F(JournalFileTest, EveryFileOperationsFailureIsReported) {
    enum class Call { kAppend, kRead };
    const struct {
        const char* step;
        int error;
        bool journal_exists;
        Call call;
        bool appended;  // the records reached the file all the same
    } faults[] = {
        {"open ab", EACCES, true, Call::kAppend, false},
        {"open wbx", ENOSPC, false, Call::kAppend, false},
        {"rename", EIO, false, Call::kAppend, false},
        {"status", EIO, true, Call::kAppend, false},
        {"write", ENOSPC, true, Call::kAppend, false},
        {"close", EIO, true, Call::kAppend, true},
        {"open rb", EACCES, true, Call::kRead, false},
        {"status", EIO, true, Call::kRead, false},
        {"read", EIO, true, Call::kRead, false},
    };
    const std::string kept = std::string(kJournalHeader) + Record("P", 1);
    for (const auto& fault : faults) {
        SCOPED_TRACE(::testing::Message() << fault.step << " " << fault.error);
        fs::remove(journal_);
        if (fault.journal_exists) Write(kept);
        end_ = {};
        JournalResult result;
        {
            ScopedFileOperations failing(FailingAt(fault.step, fault.error));
            if (fault.call == Call::kAppend)
                result = AppendToJournal(journal_, Record("P", 2), end_);
            else
                EXPECT_THAT(Attempts("P", &result), IsEmpty());
        }
        EXPECT_EQ(result.failure, std::generic_category().message(fault.error));
        EXPECT_EQ(end_.clean_size, -1);
        if (!fault.journal_exists) {
            EXPECT_THAT(NamesIn(folder_), IsEmpty());  // no journal, no temporary file
            continue;
        }
        EXPECT_EQ(Bytes(), fault.appended ? kept + Record("P", 2) : kept);
        Append(Record("P", 3));
        const std::vector<std::int32_t> expected =
            fault.appended ? std::vector<std::int32_t>{1, 2, 3} : std::vector<std::int32_t>{1, 3};
        EXPECT_EQ(Attempts("P"), expected);
    }
}

// Another program starts the journal just after this one found none: before this one creates
// it, or between the writing of the new journal and its move into place. The header is written
// once, and both programs' records are kept.
TEST_F(JournalFileTest, TwoProgramsStartingTheJournalAtOnceWriteOneHeader) {
    for (const std::string step : {"open", "rename"}) {
        SCOPED_TRACE(step);
        fs::remove(journal_);
        end_ = {};
        FileOperations racing = SystemFileOperations();
        bool raced = false;
        const auto other_program = [&] {
            raced = true;
            JournalEnd other_end;
            EXPECT_TRUE(AppendToJournal(journal_, Record("Other", 1), other_end).ok());
        };
        if (step == "open") {
            racing.open = [&, system = racing.open](const fs::path& path, const char* how,
                                                    std::error_code& error) -> std::FILE* {
                if (raced || std::string(how) != "ab") return system(path, how, error);
                other_program();
                error = std::make_error_code(std::errc::no_such_file_or_directory);
                return nullptr;  // as found just before the other program created it
            };
        } else {
            racing.rename_new = [&, system = racing.rename_new](const fs::path& from,
                                                                const fs::path& to) {
                if (!raced) other_program();
                return system(from, to);
            };
        }
        {
            ScopedFileOperations scoped(racing);
            Append(Record("P", 1));
        }
        EXPECT_TRUE(raced);
        EXPECT_EQ(Bytes(), NewJournal() + Record("Other", 1) + Record("P", 1));
        EXPECT_THAT(NamesIn(folder_), ElementsAre("Halvaren.history.csv"));
        Append(Record("P", 2));
        EXPECT_THAT(Attempts("P"), ElementsAre(1, 2));
    }
}

#if !defined(_WIN32)
// Neither would ever end: a FIFO without a writer, a device of endless zeros (made here, never
// the machine's own).
TEST_F(JournalFileTest, FifoOrDeviceInItsPlaceIsRefusedAtOnce) {
    for (const char* kind : {"fifo", "device"}) {
        SCOPED_TRACE(kind);
        fs::remove(journal_);
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(mkfifo(journal_.c_str(), 0600), 0);
        } else if (geteuid() == 0) {
            ASSERT_EQ(mknod(journal_.c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
        } else {
            continue;  // only root makes device nodes
        }
        JournalResult read;
        EXPECT_THAT(Attempts("P", &read), IsEmpty());
        EXPECT_EQ(read.failure, "not a regular file");
        EXPECT_EQ(AppendToJournal(journal_, Record("P", 1), end_).failure, "not a regular file");
    }
}

// A write the file system cuts short (the file-size limit stands in for a full disk) is
// reported, leaves a torn record, and the next append starts on a new line.
TEST_F(JournalFileTest, ShortWriteIsReportedAndTheNextAppendRecovers) {
    Append(Record("P", 1));
    const std::size_t size = Bytes().size();
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = size + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const JournalResult cut = AppendToJournal(journal_, Record("Q, \"x\"", 2), end_);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_EQ(cut.failure, "the disk took only part of it");
    EXPECT_EQ(Bytes().size(), size + 10);
    Append(Record("P", 3));
    EXPECT_THAT(Attempts("P"), ElementsAre(1, 3));
    EXPECT_TRUE(ReadStrictCsv(Bytes()).has_value());
}
#endif

}  // namespace
