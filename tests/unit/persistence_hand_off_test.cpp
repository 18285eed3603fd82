// The files a closing game leaves beside the stats file while another program holds its lock:
// written whole or not at all, vouched for by their end mark, joined in the order written, and
// only those of the plugin's own names. Each game is a StatsFileOnDisk with its store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/HandOffFile.h"
#include "persistence/StatsFileLock.h"
#include "persistence/StatsText.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"

namespace fs = std::filesystem;

namespace {

using namespace stats_lines;
using HandOffTest = StatsFileTest;

HandOff SomeHandOff() {
    HandOff hand_off;
    hand_off.reset = {"P", "odd;name"};
    hand_off.bests["P"][1] = Bests(1, 2, 2.0f, 1.0f, 1.666667f);
    hand_off.bests["Q"][0] = Bests(3, 10, 12.5f, 4.0f, 12.5f);
    return hand_off;
}

// The end mark vouches for every byte: no shorter text, and no text with a byte changed, reads
// as a hand-off, so a torn one is never joined as if whole ("1.666660" in place of "1.666667").
TEST(HandOffFileText, OnlyTheWholeTextReads) {
    const std::string text = HandOffFileText(SomeHandOff(), 42);
    const std::optional<HandOffFileContent> whole = ReadHandOffFileText(text);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->order, 42u);
    EXPECT_EQ(SerializeHandOff(whole->hand_off), SerializeHandOff(SomeHandOff()));
    for (std::size_t length = 0; length < text.size(); ++length)
        EXPECT_FALSE(ReadHandOffFileText(text.substr(0, length))) << length;
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        changed[at] = changed[at] == '7' ? '6' : '7';
        EXPECT_FALSE(ReadHandOffFileText(changed)) << at;
    }
    // A segment this version cannot read is never dropped unseen with the rest joined.
    EXPECT_FALSE(ReadHandOffFileText(WithEndMark("P|0|1|10|1.000000|1.000000|1.000000;a|b", 3)));
    EXPECT_TRUE(ReadHandOffFileText(WithEndMark("P|0|1|10|1.000000|1.000000|1.000000", 3)));
    // Older readers of the stats text skip the mark as they skip a reset segment.
    StatsTextNotes notes;
    EXPECT_EQ(SerializePersistentStats(DeserializePersistentStats(text, &notes)),
              SerializePersistentStats(SomeHandOff().bests));
}

TEST(HandOffNumber, OnlyThePluginsOwnNames) {
    const fs::path::string_type base = fs::path("Halvaren.data").native();
    const struct {
        const char* name;
        std::optional<std::uint64_t> number;
    } cases[] = {
        {"Halvaren.data.unsaved", 1},
        {"Halvaren.data.unsaved.2", 2},
        {"Halvaren.data.unsaved.10", 10},
        {"Halvaren.data.unsaved.123", 123},
        {"Halvaren.data.unsaved.bak", {}},
        {"Halvaren.data.unsaved.02", {}},
        {"Halvaren.data.unsaved.1", {}},
        {"Halvaren.data.unsaved.", {}},
        {"Halvaren.data.unsaved2", {}},
        {"Halvaren.data.unsaved-torn", {}},
        {"Halvaren.data", {}},
        {"Other.data.unsaved", {}},
        {"Halvaren.data.unsaved.2x", {}},
        {"Halvaren.data.unsaved.99999999999999999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandOffNumber(fs::path(c.name).native(), base), c.number) << c.name;
}

// The hand-off is written under a temporary name, flushed, and only then given its name (which
// flushes the folder): no reader, and no power cut, ever finds half of one under that name.
TEST_F(HandOffTest, HandOffIsWrittenBesideThenGivenItsName) {
    WriteBytes(stats_file_, "P|0|1|2|3.000000|4.000000|5.000000");
    game_->Load();
    game_->store["P"][0] = Bests(5, 10, 3.0f, 4.0f, 2.0f);
    std::vector<std::string> calls;
    FileOperations operations = SystemFileOperations();
    const auto name = [this](const fs::path& path) {
        return path.string().substr(stats_file_.string().size());
    };
    operations.open = [&, system = operations.open](const fs::path& path, const char* mode,
                                                    std::error_code& error) {
        if (path.extension() != ".lock" && std::string(mode) == "wbx")
            calls.push_back("create " + name(path));
        return system(path, mode, error);
    };
    operations.flush = [&, system = operations.flush](std::FILE* file) {
        calls.push_back("flush");
        return system(file);
    };
    operations.rename_new = [&, system = operations.rename_new](const fs::path& from,
                                                                const fs::path& to) {
        calls.push_back("name " + name(from) + " " + name(to));
        return system(from, to);
    };
    {
        const StatsFileLock held(stats_file_, LockWait{.tries = 1});
        ScopedFileOperations recorded(operations);
        game_->SaveAtClose();
    }
    EXPECT_EQ(WithTemporaryNamesAsN(calls),
              (Lines{"create .tmp-N", "flush", "name .tmp-N .unsaved"}));
    EXPECT_TRUE(ReadHandOffFileText(FileBytes(Beside(".unsaved")).value_or("")));
}

// A torn hand-off (cut at any byte, or with a byte changed) is never joined: it is moved aside
// with one line, and the file's bests stay as they were.
TEST_F(HandOffTest, TornHandOffIsKeptAsideUnjoined) {
    const std::string file_text = "Q|0|3|10|12.500000|4.000000|12.500000";
    const std::string whole = HandOffFileText(SomeHandOff(), 7);
    for (const std::size_t length : {std::size_t{0}, std::size_t{10}, whole.size() / 2,
                                     whole.find("handoff-end"), whole.size() - 1}) {
        SCOPED_TRACE(length);
        for (const fs::path& left : {Beside(".unsaved"), Beside(".unsaved-torn")}) fs::remove(left);
        WriteBytes(stats_file_, file_text);
        WriteBytes(Beside(".unsaved"), whole.substr(0, length));
        game_->Load();
        EXPECT_EQ(TakeLines(), (Lines{kOpened, Loaded("1"), TornHandOff(Logged(".unsaved-torn"))}));
        EXPECT_EQ(SerializePersistentStats(game_->store), file_text);
        game_->Save();
        EXPECT_EQ(TakeLines(), Lines{kSaved}) << "the next one says nothing more";
        EXPECT_EQ(FileBytes(stats_file_), file_text);
        EXPECT_EQ(FileBytes(Beside(".unsaved-torn")), whole.substr(0, length));
        EXPECT_EQ(LeftOnDisk(),
                  (std::vector<std::string>{"Halvaren.data", "Halvaren.data.unsaved-torn"}));
    }
}

// A torn hand-off met by a game closing under the held lock is set aside with its one line there
// too, and the new hand-off takes the first free name.
TEST_F(HandOffTest, TornHandOffMetAtCloseIsSetAsideWithItsLine) {
    WriteBytes(stats_file_, "P|0|1|10|1.000000|1.000000|1.000000");
    game_->Load();
    WriteBytes(Beside(".unsaved"), "P|0|2|10|1.0");
    game_->store["P"][0] = Bests(3, 10, 1, 1, 1);
    TakeLines();
    {
        const StatsFileLock held(stats_file_, LockWait{.tries = 1});
        game_->SaveAtClose();
    }
    const Lines lines = TakeLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), TornHandOff(Logged(".unsaved-torn"))), 1);
    EXPECT_EQ(lines.back(), KeptForNextSave(Logged(".unsaved")));
    EXPECT_EQ(FileBytes(Beside(".unsaved-torn")), "P|0|2|10|1.0");
}

// Each hand-off resets the pack and plays one shot after: only the last one written may stand.
// The order it carries decides, not the names' numbers nor how they sort as text; names of
// other schemes are neither joined nor removed.
TEST_F(HandOffTest, HandOffsAreJoinedInTheOrderWritten) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::uint64_t>> files;  // suffix, order
        std::string last;                                          // the suffix written last
    };
    std::vector<std::pair<std::string, std::uint64_t>> eleven;
    for (std::uint64_t n = 1; n <= 11; ++n)
        eleven.emplace_back(n == 1 ? ".unsaved" : ".unsaved." + std::to_string(n), n);
    const Case cases[] = {
        {"eleven, in the names' order", eleven, ".unsaved.11"},
        {"a freed name taken again",
         {{".unsaved.2", 5}, {".unsaved", 9}, {".unsaved.3", 6}},
         ".unsaved"},
        {"one order, then the names' numbers",
         {{".unsaved.10", 4}, {".unsaved.9", 4}},
         ".unsaved.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(home_ / "data")) fs::remove(entry.path());
        WriteBytes(stats_file_, "P|0|9|10|1.000000|1.000000|1.000000");
        WriteBytes(Beside(".unsaved.bak"), "P|0|10|10|0.500000|0.500000|0.500000");
        std::int32_t mark = 0;
        for (const auto& [suffix, order] : c.files) {
            HandOff hand_off;
            hand_off.reset = {"P"};
            hand_off.bests["P"][static_cast<std::int32_t>(order)] = Bests(1, 10, 1, 1, 1);
            hand_off.bests["Marks"][++mark] = Bests(1, 10, 1, 1, 1);
            WriteBytes(Beside(suffix), HandOffFileText(hand_off, order));
        }
        std::uint64_t last_order = 0;
        for (const auto& [suffix, order] : c.files)
            if (suffix == c.last) last_order = order;
        game_->Load();
        ASSERT_EQ(game_->store["P"].size(), 1u);
        EXPECT_EQ(game_->store["P"].begin()->first, static_cast<std::int32_t>(last_order));
        EXPECT_EQ(game_->store["Marks"].size(), c.files.size()) << "every one joined";
        game_->Save();
        EXPECT_EQ(SerializePersistentStats(
                      DeserializePersistentStats(FileBytes(stats_file_).value_or(""))),
                  SerializePersistentStats(game_->store));
        EXPECT_EQ(LeftOnDisk(),
                  (std::vector<std::string>{"Halvaren.data", "Halvaren.data.unsaved.bak"}));
        EXPECT_EQ(FileBytes(Beside(".unsaved.bak")), "P|0|10|10|0.500000|0.500000|0.500000");
    }
}

// Two games closing under the held lock, one after the other, leave two hand-offs whose orders
// follow the order they were written in.
TEST_F(HandOffTest, LaterHandOffCarriesALaterOrder) {
    WriteBytes(stats_file_, "P|0|1|10|1.000000|1.000000|1.000000");
    std::unique_ptr<GameSideOfFile> other = NewGame();
    game_->Load();
    other->Load();
    game_->store["P"][0] = Bests(2, 10, 1, 1, 1);
    other->store["P"][0] = Bests(3, 10, 1, 1, 1);
    {
        const StatsFileLock held(stats_file_, LockWait{.tries = 1});
        other->SaveAtClose();
        game_->SaveAtClose();
    }
    const std::optional<HandOffFileContent> first =
        ReadHandOffFileText(FileBytes(Beside(".unsaved")).value_or(""));
    const std::optional<HandOffFileContent> second =
        ReadHandOffFileText(FileBytes(Beside(".unsaved.2")).value_or(""));
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->order, second->order);

    // After one of an order far ahead (a clock set back since), the next is later still.
    const std::uint64_t ahead = std::uint64_t{1} << 62;
    fs::remove(Beside(".unsaved.2"));
    WriteBytes(Beside(".unsaved"), HandOffFileText(first->hand_off, ahead));
    game_->store["P"][0] = Bests(4, 10, 1, 1, 1);
    {
        const StatsFileLock held(stats_file_, LockWait{.tries = 1});
        game_->SaveAtClose();
    }
    const std::optional<HandOffFileContent> third =
        ReadHandOffFileText(FileBytes(Beside(".unsaved.2")).value_or(""));
    ASSERT_TRUE(third);
    EXPECT_GT(third->order, ahead);
}

}  // namespace

namespace {

// A file still coming in after the last round whose segments do not all read is kept as an
// unreadable file is, whole, never as a hand-off that would drop what did not read.
TEST_F(HandOffTest, FileComingInWithUnreadableSegmentsIsKeptWhole) {
    game_->store = {{"PackA", {{0, Bests(6, 8, 60.0f, 50.0f, 4.0f)}}}};
    game_->Save();
    TakeLines();
    const std::string synced = "PackZ|3|2|10|9.000000|9.000000|9.000000;one|two";
    FileOperations operations = SystemFileOperations();
    operations.swap = [&, system = operations.swap](const fs::path& from, const fs::path& to) {
        WriteBytes(Beside(".synced"), synced);
        fs::rename(Beside(".synced"), stats_file_);
        return system(from, to);
    };
    {
        ScopedFileOperations sync_client(operations);
        game_->Save();
    }
    const Lines lines = TakeLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], DisplacedKeptAsBad(Logged(".bad")));
    EXPECT_EQ(lines.back(), kSaved);
    EXPECT_EQ(FileBytes(Beside(".bad")), synced);
    EXPECT_FALSE(fs::exists(Beside(".unsaved")));
}

// A file put in place before every swap of a save is kept beside for the next save to join;
// when it cannot be, it goes back in place and the save says it failed, claiming nothing: the
// next save reads that file and joins it.
TEST_F(HandOffTest, FileThatCannotBeKeptAsideGoesBackAndTheSaveFails) {
    LifetimeStore session;
    session["PackA"][0] = Bests(6, 8, 60.0f, 50.0f, 4.0f);
    game_->store = session;
    game_->Save();
    game_->store["PackA"][1] = Bests(1, 10, 9.0f, 9.0f, 9.0f);
    LifetimeStore synced = session;
    synced["PackZ"][3] = Bests(2, 10, 9.0f, 9.0f, 9.0f);
    FileOperations operations = SystemFileOperations();
    operations.swap = [&, system = operations.swap](const fs::path& from, const fs::path& to) {
        WriteBytes(Beside(".synced"), SerializePersistentStats(synced));
        fs::rename(Beside(".synced"), stats_file_);
        return system(from, to);
    };
    operations.rename_new = [](const fs::path&, const fs::path&) {
        return std::make_error_code(std::errc::permission_denied);
    };
    TakeLines();
    {
        ScopedFileOperations sync_client(operations);
        game_->Save();
    }
    const Lines lines = TakeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), SaveError(SystemMessage(EACCES)));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kSaved), 0);
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(synced)) << "the file put in place";
    EXPECT_EQ(LeftOnDisk(), std::vector<std::string>{"Halvaren.data"});

    game_->Save();
    EXPECT_EQ(TakeLines().back(), kSaved);
    LifetimeStore both = game_->store;
    EXPECT_EQ(FileBytes(stats_file_), SerializePersistentStats(both));
    EXPECT_EQ(both.count("PackZ"), 1u);
    EXPECT_EQ(both["PackA"].count(1), 1u);
}

}  // namespace
