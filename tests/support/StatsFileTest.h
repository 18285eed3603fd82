#pragma once
// The stats-file suites' fixtures: a host folder of their own whose data folder holds the stats
// file, the files left there, and a game's side of the file (a StatsFileOnDisk with the lifetime
// store it loads and saves), with no plugin object.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "persistence/StatsFileOnDisk.h"
#include "stats/ThreeWayJoin.h"
#include "tests/support/FileContents.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/StatsRecords.h"
#include "tests/support/TemporaryFolderTest.h"

using Lines = std::vector<std::string>;

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The id of a process that has ended: a child that exits at once, reaped. Windows gives process
// ids in multiples of four, so an odd one names none.
inline unsigned long EndedProcessId() {
#if defined(_WIN32)
    return 4294967293ul;
#else
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<unsigned long>(child);
#endif
}

inline std::string SystemMessage(int error_number) {
    return std::generic_category().message(error_number);
}

// The process id and number in a temporary file's name read "N".
inline Lines WithTemporaryNamesAsN(Lines lines) {
    for (auto& line : lines) {
        const std::size_t at = line.find(".tmp-");
        if (at == std::string::npos) continue;
        const std::size_t end = line.find_first_not_of("0123456789-", at + 5);
        line.replace(at, (end == std::string::npos ? line.size() : end) - at, ".tmp-N");
    }
    return lines;
}

// One game's side of the stats file: the store on disk, the lifetime store it loads and saves,
// which takes what a save's join made of the bests (as the store's caller must), and the lines
// of every call, kept until taken. A lifetime reset leaves the store as it is: a test that
// plays on after one erases the pack itself, as the game does once the reset is written.
// Each save is told the packs changed since the store handed to the call before, as the
// plugin's writer tells it (none after a load: the whole store is new then).
class GameSideOfFile {
public:
    GameSideOfFile(const std::filesystem::path& file, const LockWait& lock_wait = {})
        : disk(file, file.string()) {
        disk.SetLockWait(lock_wait);
    }

    void Load() {
        StatsFileOnDisk::Loaded loaded = disk.Load();
        store = std::move(loaded.store);
        handed_.reset();
        Keep(loaded.lines);
    }
    StatsFileOnDisk::Saved Save() {
        const PacksChanged changed = Hand();
        return Took(disk.Save(*handed_, changed));
    }
    StatsFileOnDisk::Saved SaveAtClose() {
        const PacksChanged changed = Hand();
        return Took(disk.SaveAtClose(*handed_, changed));
    }
    StatsFileOnDisk::Saved SaveAfterLifetimeReset(const std::string& pack) {
        const PacksChanged changed = Hand();
        return Took(disk.SaveAfterLifetimeReset(*handed_, pack, changed));
    }
    // The lines since the last take, a temporary file's name as in WithTemporaryNamesAsN.
    Lines TakeLines() { return WithTemporaryNamesAsN(std::exchange(lines_, {})); }

    StatsFileOnDisk disk;
    LifetimeStore store;

private:
    void Keep(const Lines& lines) { lines_.insert(lines_.end(), lines.begin(), lines.end()); }
    StatsFileOnDisk::Saved Took(StatsFileOnDisk::Saved saved) {
        TakeJoined(store, saved.joined);
        Keep(saved.lines);
        return saved;
    }

    // The store as this call hands it, and what changed in it since the call before.
    PacksChanged Hand() {
        PacksChanged changed = PacksChanged::All();
        if (handed_) changed = PacksChanged::Of(PacksThatDiffer(*handed_, store));
        handed_ = store;
        return changed;
    }

    Lines lines_;
    std::optional<LifetimeStore> handed_;  // as handed to the last save; nothing after a load
};

// A host folder with its data folder; `stats_file_` is not made.
class StatsFileFolderTest : public TemporaryFolderTest {
protected:
    StatsFileFolderTest() : TemporaryFolderTest("halvaren-persistence-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        if (HasFatalFailure()) return;
        home_ = folder_;
        std::filesystem::create_directories(home_ / "data");
        stats_file_ = home_ / "data" / "Halvaren.data";
    }
    void TearDown() override {
        std::error_code ignored;  // a test may have left the data folder without write bits
        std::filesystem::permissions(home_ / "data", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        TemporaryFolderTest::TearDown();
    }

    // The names in the data folder, sorted.
    std::vector<std::string> LeftOnDisk() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home_ / "data")) {
            // The lock file stays once made: the system's lock on it is what a save holds.
            if (entry.path().filename() == "Halvaren.data.lock") continue;
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path Beside(const std::string& suffix) const {
        return std::filesystem::path(stats_file_.string() + suffix);
    }
    std::string Logged(const std::string& suffix = "") const {
        return stats_file_.string() + suffix;
    }
    static LifetimeStore SomeStore() {
        LifetimeStore store;
        store["PackA"][0] = Bests(3, 10, 120.5f, 40.25f, 8.5f);
        store["PackB"][2] = Bests(7, 10, 55.0f, 50.0f, 2.0f);
        return store;
    }

    std::filesystem::path home_;
    std::filesystem::path stats_file_;
};

// The folder with one game's side of its stats file, `game_`; another game is a GameSideOfFile
// of its own on the same file.
class StatsFileTest : public StatsFileFolderTest {
protected:
    void SetUp() override {
        StatsFileFolderTest::SetUp();
        if (HasFatalFailure()) return;
        game_ = NewGame();
    }

    // A lock wait short enough for a test that holds the lock.
    std::unique_ptr<GameSideOfFile> NewGame() const {
        return std::make_unique<GameSideOfFile>(
            stats_file_, LockWait{.tries = 3, .pause = std::chrono::milliseconds(1)});
    }
    Lines TakeLines() { return game_->TakeLines(); }

    std::unique_ptr<GameSideOfFile> game_;
};
