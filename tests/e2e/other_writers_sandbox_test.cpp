// The stats file while a game is running and something else writes beside it: a second game on
// the same home, a sync client putting another PC's file in place, a FIFO or a folder put where
// the file was, a disk that fills up. Each sandbox here plays lines the test sends it one group
// at a time, as a player plays at their own pace, and the test works on the disk in between.
#if !defined(_WIN32)

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/NoRegularFiles.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/TemporaryFolderTest.h"

namespace fs = std::filesystem;

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr auto kPatience = std::chrono::seconds(30);

// True once `condition` holds, false when it has not within kPatience.
bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A sandbox program whose script is a FIFO of the test's: it runs each group of lines as it is
// sent and then waits for the next, its plugin loaded all the while. Closing the script ends it
// as the end of any script does: the plugin unloads after its last save.
class LiveSandbox {
public:
    LiveSandbox(const fs::path& home, const fs::path& folder, const std::string& name)
        : script_(folder / (name + ".fifo")), out_(folder / (name + ".out")) {
        if (mkfifo(script_.c_str(), 0600) != 0) return;
        signal(SIGPIPE, SIG_IGN);  // a program that ended early fails a Send, not the test
        program_ = std::make_unique<BackgroundProgram>(
            SandboxProgram(), std::vector<std::string>{"--home", home.string(), script_.string()},
            std::map<std::string, std::string>{}, out_, folder / (name + ".err"));
        // Opened without waiting, so that a program that never starts fails the test.
        Eventually([this] {
            fd_ = open(script_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return fd_ >= 0 || !program_->Running();
        });
        if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    ~LiveSandbox() {
        if (fd_ >= 0) close(fd_);
    }

    bool started() const { return fd_ >= 0; }

    void Send(const std::string& lines) {
        ASSERT_TRUE(started());
        ASSERT_EQ(write(fd_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }

    // Ends the program at once, as a crash does: no unload, no last save.
    void Kill() {
        if (program_) program_->Kill();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    // Ends the script and waits for the program; its output lines.
    std::vector<std::string> Finish() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        const int status = program_ ? program_->Wait(kPatience.count()) : -1;
        EXPECT_EQ(status, 0) << "the program did not end well";
        return SplitLines(FileContents(out_));
    }

private:
    fs::path script_;
    fs::path out_;
    std::unique_ptr<BackgroundProgram> program_;
    int fd_ = -1;
};

// One attempt at shot 1 of the pack being played, and the time the plugin takes to reset it.
const char* const kGoal = "sim_attempt\nsim_goal\nsim_wait 0.2\n";
const char* const kMiss = "sim_attempt\nsim_explode\nsim_wait 0.2\n";

std::string Training(const std::string& pack) {
    return "hv_plugin_enabled 1\nhv_max_attempts 50\nsim_training " + pack + " 2\n";
}

class OtherWritersSandbox : public TemporaryFolderTest {
protected:
    OtherWritersSandbox() : TemporaryFolderTest("halvaren-e2e-other-writers-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        if (HasFatalFailure()) return;
        home_ = folder_ / "home";
        data_ = home_ / "data";
        fs::create_directories(data_);
        file_ = data_ / "Halvaren.data";
    }

    std::string FileBytes() const { return FileContents(file_); }
    std::size_t JournalLines() const {
        return SplitLines(FileContents(data_ / "Halvaren.history.csv")).size();
    }
    bool FileHolds(const std::string& text) const {
        return FileBytes().find(text) != std::string::npos;
    }
    // Names in the data folder other than the file, the journal and those `also` allows.
    std::vector<std::string> Leftovers(const std::vector<std::string>& also = {}) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data_)) {
            const std::string name = entry.path().filename().string();
            // The lock file stays once made: the system's lock on it is what a save holds.
            if (name == "Halvaren.data" || name == "Halvaren.history.csv" ||
                name == "Halvaren.data.lock")
                continue;
            if (std::find(also.begin(), also.end(), name) == also.end()) names.push_back(name);
        }
        return names;
    }

    fs::path home_;
    fs::path data_;
    fs::path file_;
};

// Two games on one home save in turn, each after the other wrote: every save reads what the
// other wrote since and keeps it, so both packs' bests are in the file at every step.
TEST_F(OtherWritersSandbox, TwoGamesSavingInTurnKeepTheBestsOfBoth) {
    LiveSandbox first(home_, folder_, "first");
    ASSERT_TRUE(first.started());
    first.Send(Training("PackA") + kGoal);
    ASSERT_TRUE(Eventually([&] { return FileHolds("PackA|0|1|1|"); })) << FileBytes();

    // The second game loads after the first save; the first never read what it writes.
    LiveSandbox second(home_, folder_, "second");
    ASSERT_TRUE(second.started());
    second.Send(Training("PackB"));
    for (int round = 1; round <= 4; ++round) {
        const std::string a_best = "PackA|0|" + std::to_string(round + 1) + "|";
        const std::string b_best = "PackB|0|" + std::to_string(round) + "|";
        const std::string b_before = "PackB|0|" + std::to_string(round - 1) + "|";
        second.Send(kGoal);
        ASSERT_TRUE(Eventually([&] { return FileHolds(b_best); })) << "round " << round;
        EXPECT_TRUE(FileHolds("PackA|0|" + std::to_string(round) + "|"))
            << "round " << round << ": the second game lost the first's best: " << FileBytes();
        first.Send(kGoal);
        ASSERT_TRUE(Eventually([&] { return FileHolds(a_best); })) << "round " << round;
        EXPECT_TRUE(FileHolds(b_best))
            << "round " << round << ": the first game lost the second's best: " << FileBytes();
        if (round > 1) {
            EXPECT_FALSE(FileHolds(b_before)) << FileBytes();
        }
    }
    const std::vector<std::string> first_out = first.Finish();
    const std::vector<std::string> second_out = second.Finish();
    EXPECT_THAT(first_out, Contains(StartsWith("log Stats file changed on disk since this game "
                                               "last read or wrote it; its bests are joined "
                                               "with this session's: ")));
    EXPECT_THAT(second_out, Contains(StartsWith("log Stats file changed on disk since this game "
                                                "last read or wrote it; ")));
    EXPECT_THAT(first_out, Not(Contains(HasSubstr("Error"))));
    EXPECT_THAT(second_out, Not(Contains(HasSubstr("Error"))));
    EXPECT_TRUE(FileHolds("PackA|0|5|5|")) << FileBytes();
    EXPECT_TRUE(FileHolds("PackB|0|4|4|")) << FileBytes();
    EXPECT_THAT(Leftovers(), testing::IsEmpty());
}

// A sync client puts the file another PC wrote in place while the game runs: a better run of
// the pack being played, and a pack played only there. The next save keeps both, and the
// settings page shows the better run.
TEST_F(OtherWritersSandbox, FilePutInPlaceBySyncClientKeepsItsPacksAndBetterRuns) {
    LiveSandbox game(home_, folder_, "game");
    ASSERT_TRUE(game.started());
    game.Send(Training("PackA") + kGoal + kMiss);
    ASSERT_TRUE(Eventually([&] { return FileHolds("PackA|0|1|2|"); })) << FileBytes();

    const std::string elsewhere =
        "PackA|0|7|8|2.500000|2.000000|1.250000;PackZ|0|3|3|0.500000|0.500000|0.500000";
    const fs::path synced = data_ / ".syncthing.Halvaren.data.tmp";
    std::ofstream(synced, std::ios::binary) << elsewhere;
    fs::rename(synced, file_);  // as a sync client replaces a file: whole, at once

    game.Send(kGoal);
    // The other PC's 7 of 8 beats this session's 2 of 3; this session's goals used no boost,
    // which beats the other PC's least boost of 1.25.
    const std::string joined = "PackA|0|7|8|2.500000|2.000000|0.000000";
    ASSERT_TRUE(Eventually([&] { return FileHolds(joined); })) << FileBytes();
    game.Send("sim_panel\n");
    const std::vector<std::string> out = game.Finish();
    EXPECT_THAT(FileBytes(), HasSubstr("PackZ|0|3|3|0.500000|0.500000|0.500000"));
    EXPECT_THAT(FileBytes(), HasSubstr(joined));
    EXPECT_THAT(out, Contains("log Stats file changed on disk since this game last read or wrote "
                              "it; its bests are joined with this session's: " +
                              file_.string()));
    // Shot 1's row: this run's 2 of 3 beside the best, now the other PC's 7 of 8.
    EXPECT_THAT(out, Contains(StartsWith("panel 1 2/7 3/8 ")));
}

// Put where the file was while the game runs, each is left as it is and handled as a file that
// cannot be read; once the player takes it away again, the next save writes the whole session.
TEST_F(OtherWritersSandbox, WhatIsNoRegularFileWhenTheGameSavesIsLeftAlone) {
    for (const NoRegularFile& c : NoRegularFiles()) {
        if (c.needs_root && geteuid() != 0) continue;
        SCOPED_TRACE(c.what);
        fs::remove_all(home_);
        fs::create_directories(data_);
        LiveSandbox game(home_, folder_, std::string("game with ") + c.what);
        ASSERT_TRUE(game.started());
        game.Send(Training("PackA") + kGoal);
        // The journal's line for an outcome is written after the outcome's save: with the
        // header and the first outcome's line there, the writer is done with that outcome.
        ASSERT_TRUE(Eventually([&] { return JournalLines() == 2; }));
        ASSERT_TRUE(FileHolds("PackA|0|1|1|")) << FileBytes();

        fs::remove(file_);
        c.make(file_);
        game.Send(kGoal);
        ASSERT_TRUE(Eventually([&] { return JournalLines() == 3; }));
        EXPECT_TRUE(c.untouched(file_));
        EXPECT_THAT(Leftovers({"Halvaren.data"}), testing::IsEmpty());

        fs::remove(file_);
        game.Send(kGoal);
        ASSERT_TRUE(Eventually([&] { return FileHolds("PackA|0|3|3|"); })) << FileBytes();
        const std::vector<std::string> out = game.Finish();
        EXPECT_THAT(out, Contains(StartsWith("log Persistence file could not be read, so no save "
                                             "will replace it: " +
                                             file_.string() + ". Error: ")));
        EXPECT_THAT(out, Contains("log Stats file not saved: it could not be read, so it is left "
                                  "as it is: " +
                                  file_.string()));
        EXPECT_THAT(Leftovers(), testing::IsEmpty());
    }
}

// A small file system of the test's own, mounted on `at` for as long as it lives; only root
// may mount one.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        mounted_ = mount("halvaren-test", at.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

    // Writes `file` until the disk has no room left.
    static void Fill(const fs::path& file) {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        const int error = errno;
        close(fd);
        ASSERT_EQ(error, ENOSPC);
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

// On a full disk the reset cannot keep the file as it stood, so it does not happen: one line
// says so, the file and the session's bests stay, nothing is left beside the file. With room
// again, the same reset goes ahead and keeps its copy.
TEST_F(OtherWritersSandbox, ResetOnAFullDiskIsRefusedAndChangesNothing) {
    SmallDisk disk(data_);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    const ProcessResult played = RunSandboxScript(home_, Training("PackA") + kGoal + kGoal + kMiss);
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string bytes = FileBytes();
    ASSERT_THAT(bytes, StartsWith("PackA|0|2|3|"));

    SmallDisk::Fill(data_ / "filler");
    const ProcessResult full =
        RunSandboxScript(home_,
                         "sim_training PackA 2\nsim_click \"Reset Lifetime Stats\"\n"
                         "sim_panel\n");
    ASSERT_EQ(full.status, 0) << full.err;
    const std::string copy = (data_ / "Halvaren.data.before-reset").string();
    EXPECT_THAT(full.out,
                Contains("log " + stats_lines::ResetRefused(copy, "No space left on device")));
    EXPECT_THAT(full.out, Not(Contains(StartsWith("log Lifetime stats cleared for pack"))));
    EXPECT_THAT(full.out, Contains(StartsWith("panel 1 0/2 0/3 ")));  // the bests stay
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_THAT(Leftovers({"filler"}), testing::IsEmpty());

    fs::remove(data_ / "filler");
    const ProcessResult room = RunSandboxScript(
        home_, "sim_training PackA 2\nsim_click \"Reset Lifetime Stats\"\nsim_panel\n");
    ASSERT_EQ(room.status, 0) << room.err;
    EXPECT_THAT(room.out, Contains("log Stats file before the lifetime reset kept as: " + copy));
    EXPECT_THAT(room.out, Contains("log Lifetime stats cleared for pack: PackA"));
    EXPECT_THAT(room.out, Contains(StartsWith("panel 1 0/0 0/0 ")));
    EXPECT_EQ(FileContents(copy), bytes);
}

// A game that only loaded a pack (it plays another) never writes that pack's older best over a
// newer one saved meanwhile, by another game or by a sync client: by the rules a best of 3 in a
// run of 10 would beat 4 of 4, but this game never changed that pack.
TEST_F(OtherWritersSandbox, APackOnlyLoadedNeverBringsItsOlderBestBack) {
    const std::string older = "PackP|0|3|10|3.000000|3.000000|1.000000";
    for (const bool by_a_sync_client : {false, true}) {
        fs::remove_all(data_);
        fs::create_directories(data_);
        std::ofstream(file_, std::ios::binary) << older;
        LiveSandbox loaded_only(home_, folder_, by_a_sync_client ? "only-b" : "only-a");
        ASSERT_TRUE(loaded_only.started());
        loaded_only.Send(Training("PackQ") + kGoal);
        ASSERT_TRUE(Eventually([&] { return FileHolds("PackQ|0|1|1|"); })) << FileBytes();

        if (by_a_sync_client) {
            std::string synced = FileBytes();
            synced.replace(synced.find(older), older.size(),
                           "PackP|0|4|4|2.000000|2.000000|0.500000");
            std::ofstream(data_ / ".synced.tmp", std::ios::binary) << synced;
            fs::rename(data_ / ".synced.tmp", file_);
        } else {
            LiveSandbox other(home_, folder_, "other");
            ASSERT_TRUE(other.started());
            other.Send(Training("PackP") + kGoal + kGoal + kGoal + kGoal);
            other.Finish();
        }
        ASSERT_TRUE(FileHolds("PackP|0|4|4|")) << FileBytes();

        loaded_only.Send(kGoal);
        ASSERT_TRUE(Eventually([&] { return FileHolds("PackQ|0|2|2|"); })) << FileBytes();
        const std::vector<std::string> out = loaded_only.Finish();
        EXPECT_TRUE(FileHolds("PackP|0|4|4|")) << by_a_sync_client << ": " << FileBytes();
        EXPECT_FALSE(FileHolds("PackP|0|3|10|")) << by_a_sync_client << ": " << FileBytes();
        EXPECT_THAT(out, Contains(StartsWith("log Stats file changed on disk since this game ")));
    }
}

// Another game's lifetime reset stays reset: a game that loaded the pack before it (and plays
// another) does not write the old bests back.
TEST_F(OtherWritersSandbox, AnotherGamesLifetimeResetStaysReset) {
    std::ofstream(file_, std::ios::binary) << "PackP|0|3|10|3.000000|3.000000|1.000000";
    LiveSandbox loaded_before(home_, folder_, "loaded-before");
    ASSERT_TRUE(loaded_before.started());
    loaded_before.Send(Training("PackQ") + kGoal);
    ASSERT_TRUE(Eventually([&] { return FileHolds("PackQ|0|1|1|"); })) << FileBytes();

    const ProcessResult reset =
        RunSandboxScript(home_, "sim_training PackP 2\nsim_click \"Reset Lifetime Stats\"\n");
    ASSERT_EQ(reset.status, 0) << reset.err;
    ASSERT_THAT(reset.out, Contains("log Lifetime stats cleared for pack: PackP"));
    ASSERT_FALSE(FileHolds("PackP|0|3|10|")) << FileBytes();

    loaded_before.Send(kGoal + std::string("sim_panel\n"));
    ASSERT_TRUE(Eventually([&] { return FileHolds("PackQ|0|2|2|"); })) << FileBytes();
    loaded_before.Finish();
    EXPECT_FALSE(FileHolds("PackP|0|3|10|")) << FileBytes();
    EXPECT_TRUE(FileHolds("PackQ|0|2|2|")) << FileBytes();
}

// A sync client renaming another PC's versions into place in a tight loop while the game saves
// back to back: whatever it put in place was read before the game replaced it, so once the game
// has saved again after the client's last version, that version's packs are in the file.
TEST_F(OtherWritersSandbox, SyncClientRenamingInATightLoopLosesNothingUnread) {
    LiveSandbox game(home_, folder_, "game");
    ASSERT_TRUE(game.started());
    game.Send(Training("PackA") + kGoal);
    ASSERT_TRUE(Eventually([&] { return FileHolds("PackA|0|1|1|"); })) << FileBytes();

    std::mt19937 pauses(27);
    std::string elsewhere;  // the other PC's file: each version adds a pack to the one before
    int version = 0;
    int goals = 1;
    std::vector<int> replaced_unread;
    for (int round = 0; round < 10; ++round) {  // 41 goals: within one run of 50
        game.Send(std::string(kGoal) + kGoal + kGoal);
        for (int put = 0; put < 8; ++put) {
            if (!elsewhere.empty()) elsewhere += ";";
            elsewhere += "Sync" + std::to_string(++version) + "|0|1|1|1.000000|1.000000|1.000000";
            std::ofstream(data_ / ".synced.tmp", std::ios::binary) << elsewhere;
            fs::rename(data_ / ".synced.tmp", file_);
            std::this_thread::sleep_for(std::chrono::microseconds(pauses() % 4000));
        }
        game.Send(kGoal);
        goals += 4;
        const std::string best = "PackA|0|" + std::to_string(goals) + "|";
        ASSERT_TRUE(Eventually([&] { return FileHolds(best); })) << "round " << round;
        if (!FileHolds("Sync" + std::to_string(version) + "|0|"))
            replaced_unread.push_back(version);
    }
    EXPECT_THAT(replaced_unread, testing::IsEmpty()) << "of " << version << " versions";
    const std::vector<std::string> out = game.Finish();
    EXPECT_THAT(out, Not(Contains(HasSubstr("Error"))));
}

// A game killed in the middle of its saves holds no lock after it: the system released it with
// the process, and the next game saves at once.
TEST_F(OtherWritersSandbox, GameKilledWhileSavingLeavesNoLockBehind) {
    for (int kill = 1; kill <= 5; ++kill) {
        LiveSandbox killed(home_, folder_, "killed-" + std::to_string(kill));
        ASSERT_TRUE(killed.started());
        std::string goals = Training("PackA");
        for (int goal = 0; goal < 40; ++goal) goals += kGoal;
        killed.Send(goals);
        ASSERT_TRUE(Eventually([&] { return fs::exists(file_); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * kill));  // somewhere in a save
        killed.Kill();
        const ProcessResult next = RunSandboxScript(home_, Training("PackB") + kGoal);
        ASSERT_EQ(next.status, 0) << next.err;
        EXPECT_THAT(next.out, Not(Contains(HasSubstr("holds its lock")))) << kill;
        EXPECT_THAT(next.out, Contains("log Saved persistent stats to dedicated file.")) << kill;
    }
}

// A game closing while another program holds the lock keeps its session's bests beside the
// file, and says where; the next game joins them at its start and writes them.
TEST_F(OtherWritersSandbox, LockHeldThroughUnloadKeepsTheSessionForTheNextStart) {
    std::ofstream(file_, std::ios::binary) << "PackA|0|1|5|1.000000|1.000000|1.000000";
    std::ofstream(data_ / "Halvaren.data.lock", std::ios::binary) << "1\n";
    const int held = open((data_ / "Halvaren.data.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const ProcessResult closing = RunSandboxScript(home_, Training("PackA") + kGoal + kGoal);
    flock(held, LOCK_UN);
    close(held);
    ASSERT_EQ(closing.status, 0) << closing.err;
    const std::string kept = (data_ / "Halvaren.data.unsaved").string();
    EXPECT_THAT(
        closing.out,
        Contains("log This session's bests are kept for the next save of any game in: " + kept));
    EXPECT_EQ(FileBytes(), "PackA|0|1|5|1.000000|1.000000|1.000000");
    ASSERT_TRUE(fs::exists(kept));

    const ProcessResult next = RunSandboxScript(home_, Training("PackB") + kGoal + "sim_panel\n");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_THAT(next.out, Contains("log Bests kept beside the stats file are joined: " + kept));
    EXPECT_TRUE(FileHolds("PackA|0|2|2|")) << FileBytes();
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_THAT(Leftovers(), testing::IsEmpty());
}

// A lifetime reset made while another program held the lock through the whole session, unload
// included, goes with the session's bests beside the file: the next start shows the pack reset
// but for what was played after the reset, and writes it so.
TEST_F(OtherWritersSandbox, ResetWhileTheLockIsHeldThroughUnloadStaysResetAtTheNextStart) {
    std::ofstream(file_, std::ios::binary) << "PackA|0|3|10|3.000000|3.000000|1.000000;"
                                              "PackB|0|1|5|1.000000|1.000000|1.000000";
    const int held =
        open((data_ / "Halvaren.data.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const ProcessResult closing =
        RunSandboxScript(home_, Training("PackA") + "sim_click \"Reset Lifetime Stats\"\n" + kGoal);
    flock(held, LOCK_UN);
    close(held);
    ASSERT_EQ(closing.status, 0) << closing.err;
    ASSERT_THAT(closing.out, Contains("log Lifetime stats cleared for pack: PackA"));
    const std::string kept = (data_ / "Halvaren.data.unsaved").string();
    EXPECT_THAT(
        closing.out,
        Contains("log This session's bests are kept for the next save of any game in: " + kept));
    ASSERT_TRUE(FileHolds("PackA|0|3|10|")) << FileBytes();

    const ProcessResult next = RunSandboxScript(home_, Training("PackC") + kGoal);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_THAT(next.out, Contains("log Bests kept beside the stats file are joined: " + kept));
    EXPECT_TRUE(FileHolds("PackA|0|1|1|")) << FileBytes();
    EXPECT_FALSE(FileHolds("PackA|0|3|10|")) << FileBytes();
    EXPECT_TRUE(FileHolds("PackB|0|1|5|")) << FileBytes();
    EXPECT_TRUE(FileHolds("PackC|0|1|1|")) << FileBytes();
    EXPECT_FALSE(fs::exists(kept));
}

}  // namespace

#endif  // !_WIN32
