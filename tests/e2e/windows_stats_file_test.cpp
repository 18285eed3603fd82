// The stats file of the Windows module: the logged path keeps the host's literal
// "\data\Halvaren.data" suffix, while the file itself is opened through the folder exactly as
// the host gives it, so a user folder outside the code page still keeps its bests, its kept
// copies and its temporary files. A file another program holds locked is left alone, and so is
// the file while another program holds the stats file's own lock. A file held for a moment in
// mid-session (a sync client, an antivirus, a backup tool) costs the save it meets and no best.
#if defined(_WIN32)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "sandbox/host/Host.h"
#include "sandbox/host/PluginModule.h"
#include "sandbox/program/ScriptLine.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/StatsLogLines.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace stats_lines;

// What a test does between two script lines: before line `index`, given what was logged so far.
using BeforeLine = std::function<void(std::size_t index, const std::vector<std::string>& logs)>;

// The module loaded into a sandbox host at `home`; runs the script as the sandbox program does
// (what a line hands to the plugin's writer is done before the next), then unloads as the game
// closing does. Returns the texts the plugin logged.
std::vector<std::string> RunSession(const std::filesystem::path& home,
                                    const std::vector<std::string>& script,
                                    const BeforeLine& before_line = nullptr) {
    std::string error;
    std::optional<sandbox::PluginModule> module =
        sandbox::PluginModule::Open(PluginModulePath(), error);
    if (!module) {
        ADD_FAILURE() << error;
        return {};
    }
    std::vector<std::string> logs;
    sandbox::Host host(
        home, std::move(*module),
        [&logs](const std::string& line) {
            if (line.rfind("log ", 0) == 0) logs.push_back(line.substr(4));
        },
        [](const std::string&) {});
    sandbox::ConnectPluginLines(host);
    if (!host.StartUp(error)) {
        ADD_FAILURE() << "start-up: " << error;
        return logs;
    }
    for (std::size_t index = 0; index < script.size(); ++index) {
        if (before_line) before_line(index, logs);
        EXPECT_TRUE(sandbox::RunScriptLine(host, script[index], error))
            << script[index] << ": " << error;
        host.RunQueuedCallbacks();
    }
    EXPECT_TRUE(host.ShutDown(error)) << error;
    return logs;
}

// Two recorded outcomes: two saves, the second replacing the file the first wrote.
const std::vector<std::string> kTwoOutcomes = {
    "hv_plugin_enabled 1", "sim_training \"Aerial Basics\" 3",
    "sim_attempt",         "sim_goal",
    "sim_wait 1",          "sim_attempt",
    "sim_explode",         "sim_wait 1",
};

TEST(WindowsStatsFile, LoggedPathIsTheHostFolderPlusTheLiteralSuffix) {
    // A folder of this test's own, with an ASCII name, so that the logged text is predictable.
    std::random_device seed;
    const std::filesystem::path host =
        std::filesystem::temp_directory_path() / ("halvaren-host-" + std::to_string(seed()));
    const std::string narrow = host.string();
    const struct {
        std::wstring host_folder;
        std::string logged;
    } rows[] = {
        {host.native(), narrow + "\\data\\Halvaren.data"},
        // No separator check, as the host has always done; the file opens all the same.
        {host.native() + L"\\", narrow + "\\\\data\\Halvaren.data"},
    };
    for (const auto& row : rows) {
        std::error_code ec;
        std::filesystem::remove_all(host, ec);
        const std::vector<std::string> logs = RunSession(row.host_folder, kTwoOutcomes);
        EXPECT_THAT(logs, Contains(PathSet(row.logged)));
        EXPECT_THAT(FileContents(host / "data" / "Halvaren.data"), HasSubstr("Aerial Basics"))
            << row.logged;
        std::filesystem::remove_all(host, ec);
    }
}

class NonAsciiHomeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Cyrillic and Japanese together: no single ANSI code page spells both.
        std::random_device seed;
        home_ = std::filesystem::temp_directory_path() /
                (L"halvaren-Пользователь-ユーザー-" + std::to_wstring(seed() % 1000000));
        std::filesystem::create_directories(home_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    std::filesystem::path home_;
};

TEST_F(NonAsciiHomeFolder, StatsFileIsSavedAndLoadedAgain) {
    const std::vector<std::string> saving = RunSession(home_, kTwoOutcomes);
    EXPECT_THAT(saving, Contains(kSaved));
    EXPECT_THAT(saving, Not(Contains(HasSubstr("Error"))));
    const std::filesystem::path file = home_ / L"data" / L"Halvaren.data";
    EXPECT_THAT(FileContents(file), HasSubstr("Aerial Basics"));
    EXPECT_FALSE(std::filesystem::exists(home_ / L"data" / L"Halvaren.data.tmp"));

    const std::vector<std::string> loading = RunSession(home_, {});
    EXPECT_THAT(loading, Contains("Loaded persistent stats for 1 packs from file."));
}

// The logged text is narrowed to the code page; what it cannot spell is replaced, never thrown.
TEST_F(NonAsciiHomeFolder, PathIsLoggedInTheCodePage) {
    const std::vector<std::string> logs = RunSession(home_, {});
    bool logged = false;
    for (const std::string& text : logs) {
        if (text.rfind("Persistence file path set to: ", 0) != 0) continue;
        logged = true;
        EXPECT_TRUE(text.ends_with("\\data\\Halvaren.data")) << text;
        EXPECT_THAT(text, HasSubstr("halvaren-")) << text;
    }
    EXPECT_TRUE(logged);
}

// A file that no longer converts is kept beside it under the wide folder, a second one under a
// name of its own; a temporary file left by a crash goes at the next load.
TEST_F(NonAsciiHomeFolder, KeptCopiesAndLeftoversLiveBesideTheFile) {
    const std::filesystem::path data = home_ / L"data";
    std::filesystem::create_directories(data);
    std::ofstream(data / L"Halvaren.data", std::ios::binary) << "A|zero|1|2|3|4|5";
    std::ofstream(data / L"Halvaren.data.tmp-1-1", std::ios::binary) << "half";
    const std::vector<std::string> first = RunSession(home_, kTwoOutcomes);
    EXPECT_THAT(first, Contains(HasSubstr("Unreadable stats file kept as: ")));
    EXPECT_FALSE(std::filesystem::exists(data / L"Halvaren.data.tmp-1-1"));

    std::ofstream(data / L"Halvaren.data", std::ios::binary) << "A|one|1|2|3|4|5";
    RunSession(home_, kTwoOutcomes);
    EXPECT_EQ(FileContents(data / L"Halvaren.data.bad"), "A|zero|1|2|3|4|5");
    EXPECT_EQ(FileContents(data / L"Halvaren.data.bad.2"), "A|one|1|2|3|4|5");
    EXPECT_THAT(FileContents(data / L"Halvaren.data"), HasSubstr("Aerial Basics"));
}

// Another program holding the file without sharing it (a sharing violation) makes it
// unreadable: every save of the session leaves it, and says so.
TEST_F(NonAsciiHomeFolder, FileLockedByAnotherProgramIsLeftAlone) {
    RunSession(home_, kTwoOutcomes);
    const std::filesystem::path file = home_ / L"data" / L"Halvaren.data";
    const std::string saved = FileContents(file);
    const HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const std::vector<std::string> logs = RunSession(home_, kTwoOutcomes);
    CloseHandle(lock);

    EXPECT_THAT(logs, Contains(kNoFile));
    EXPECT_THAT(logs, Contains(HasSubstr("Persistence file could not be read, so no save will "
                                         "replace it: ")));
    EXPECT_THAT(logs, Contains(HasSubstr("Stats file not saved: it could not be read, so it is "
                                         "left as it is: ")));
    EXPECT_THAT(logs, Not(Contains(kSaved)));
    // The system's own words for the lock ("Sharing violation" under Wine), not the C runtime's
    // "Permission denied".
    EXPECT_THAT(logs, Not(Contains(HasSubstr("Permission denied"))));
    EXPECT_EQ(FileContents(file), saved);
    const std::vector<std::string> after = RunSession(home_, {});
    EXPECT_THAT(after, Contains("Loaded persistent stats for 1 packs from file."));
}

// The stats file's lock is the system's lock on one byte of the lock file beside it, far past
// what the file holds so that its holder's name stays readable. A program holding it (this
// test's own process, which the module runs in) keeps every save of the session from the file;
// the lock file left behind, whatever it names, holds nothing once that program lets go.
TEST_F(NonAsciiHomeFolder, LockHeldByARunningProgramKeepsSavesOut) {
    RunSession(home_, kTwoOutcomes);
    const std::filesystem::path data = home_ / L"data";
    const std::string saved = FileContents(data / L"Halvaren.data");
    const HANDLE lock =
        CreateFileW((data / L"Halvaren.data.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    OVERLAPPED locked_byte{};
    locked_byte.Offset = 0x40000000;
    ASSERT_TRUE(LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                           &locked_byte));
    const std::vector<std::string> held = RunSession(home_, kTwoOutcomes);
    UnlockFileEx(lock, 0, 1, 0, &locked_byte);
    CloseHandle(lock);
    EXPECT_THAT(held,
                Contains(HasSubstr("Stats file not saved: another program holds its lock: ")));
    EXPECT_THAT(held, Not(Contains(kSaved)));
    EXPECT_EQ(FileContents(data / L"Halvaren.data"), saved);

    std::ofstream(data / L"Halvaren.data.lock", std::ios::binary)
        << std::to_string(GetCurrentProcessId()) << "\n";
    const std::vector<std::string> free = RunSession(home_, kTwoOutcomes);
    EXPECT_THAT(free, Contains(kSaved));
    EXPECT_THAT(free, Not(Contains(HasSubstr("holds its lock"))));
}

// The names beside the stats file that belong to it: kept copies, temporary files (the lock
// file stays once made: the system's lock on it is what a save holds).
std::vector<std::wstring> NamesBesideTheFile(const std::filesystem::path& data) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::wstring name = entry.path().filename().native();
        if (name.rfind(L"Halvaren.data.", 0) == 0 && name != L"Halvaren.data.lock")
            names.push_back(name);
    }
    return names;
}

// An outcome saved, then one while another program holds the file, then one after it let go:
// the second pack's best is only in the save that meets the held file.
const std::vector<std::string> kOutcomeInEachPack = {
    "hv_plugin_enabled 1",
    "sim_training \"Aerial Basics\" 3",
    "sim_attempt",
    "sim_goal",
    "sim_wait 1",
    "sim_training \"Bravo Drills\" 2",  // held from here
    "sim_attempt",
    "sim_boost 0.2",
    "sim_goal",
    "sim_wait 1",
    "sim_training \"Aerial Basics\" 3 1",  // let go from here
    "sim_attempt",
    "sim_explode",
    "sim_wait 1",
};
constexpr std::size_t kHeldFrom = 5;
constexpr std::size_t kBravoGoal = 8;
constexpr std::size_t kLetGoAt = 10;

// A save that meets the file held by another handle fails with the system's reason and leaves
// the file, its lock and no temporary file; the next save writes every best of the session,
// the one the failed save carried too.
TEST_F(NonAsciiHomeFolder, FileHeldInMidSessionCostsOneSaveAndNoBest) {
    const std::filesystem::path reference_home = home_ / L"reference";
    RunSession(reference_home, kOutcomeInEachPack);
    const std::string whole_session = FileContents(reference_home / L"data" / L"Halvaren.data");
    ASSERT_THAT(whole_session, HasSubstr("Bravo Drills"));

    const struct {
        const char* holder;
        DWORD access;
        DWORD share;
    } rows[] = {
        {"a sync client, sharing nothing", GENERIC_READ | GENERIC_WRITE, 0},
        {"a backup tool, sharing reading", GENERIC_READ, FILE_SHARE_READ},
    };
    const std::filesystem::path data = home_ / L"data";
    const std::filesystem::path file = data / L"Halvaren.data";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.holder);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        HANDLE held = INVALID_HANDLE_VALUE;
        std::string before_held;
        std::size_t logged_before_held = 0;
        const auto hold_then_let_go = [&](std::size_t index, const std::vector<std::string>& logs) {
            if (index == kHeldFrom) {
                before_held = FileContents(file);
                logged_before_held = logs.size();
                held = CreateFileW(file.c_str(), row.access, row.share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
                ASSERT_NE(held, INVALID_HANDLE_VALUE);
            }
            if (index != kLetGoAt || held == INVALID_HANDLE_VALUE) return;
            EXPECT_THAT(NamesBesideTheFile(data), IsEmpty());
            CloseHandle(held);
            EXPECT_EQ(FileContents(file), before_held);
            const std::vector<std::string> while_held(logs.begin() + logged_before_held,
                                                      logs.end());
            EXPECT_THAT(while_held, Not(Contains(kSaved)));
            EXPECT_THAT(while_held,
                        Contains(HasSubstr("Error saving persistent data to file. Error: ")));
        };
        RunSession(home_, kOutcomeInEachPack, hold_then_let_go);

        EXPECT_THAT(before_held, HasSubstr("Aerial Basics"));
        EXPECT_EQ(FileContents(file), whole_session);
        EXPECT_THAT(NamesBesideTheFile(data), IsEmpty());
    }
}

// Held for a moment only, as a sync client or an antivirus holds a file it reads, the file
// costs no save at all: the save meeting it waits for it to be let go.
TEST_F(NonAsciiHomeFolder, FileHeldForAMomentCostsNoSave) {
    const std::filesystem::path reference_home = home_ / L"reference";
    const std::vector<std::string> reference_logs = RunSession(reference_home, kOutcomeInEachPack);
    const std::filesystem::path file = home_ / L"data" / L"Halvaren.data";
    std::thread letting_go;
    const auto hold_for_a_moment = [&](std::size_t index, const std::vector<std::string>&) {
        if (index != kBravoGoal) return;
        const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        letting_go = std::thread([held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            CloseHandle(held);
        });
    };
    const std::vector<std::string> logs = RunSession(home_, kOutcomeInEachPack, hold_for_a_moment);
    if (letting_go.joinable()) letting_go.join();

    EXPECT_THAT(logs, Not(Contains(HasSubstr("Error"))));
    // Line for line as undisturbed, but for the first, which names the home folder.
    ASSERT_FALSE(logs.empty());
    ASSERT_FALSE(reference_logs.empty());
    EXPECT_EQ(std::vector<std::string>(logs.begin() + 1, logs.end()),
              std::vector<std::string>(reference_logs.begin() + 1, reference_logs.end()));
    EXPECT_EQ(FileContents(file), FileContents(reference_home / L"data" / L"Halvaren.data"));
    EXPECT_THAT(NamesBesideTheFile(home_ / L"data"), IsEmpty());
}

}  // namespace

#endif  // _WIN32
