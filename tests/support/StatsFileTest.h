#pragma once
// The stats-file suites' fixture: a plugin object with only what loading and saving use (a
// console and the file's path, in a host folder of its own), the lines it logs, and the files
// left in its data folder.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Halvaren.h"
#include "tests/support/FileContents.h"
#include "tests/support/RecordingConsole.h"
#include "tests/support/StatsRecords.h"

using Lines = std::vector<std::string>;

inline const char* const kNoFile =
    "Persistence file does not exist or could not be opened. Starting fresh.";
inline const char* const kOpened = "Persistence file successfully opened and read.";
inline const char* const kEmptyFile = "Persistence file was empty.";
inline const char* const kSkipped = "No data to save. Skipping file write.";
inline const char* const kSaved = "Saved persistent stats to dedicated file.";
inline const char* const kCannotCreate = "Error: Could not open persistence file for writing.";
inline const std::string kSaveError = "Error saving persistent data to file. Error: ";
inline const std::string kLoadError =
    "Error deserializing persistent data from file. Resetting stats. Error: ";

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

class StatsFileTest : public ::testing::Test {
protected:
    StatsFileTest() {
        static std::atomic<int> counter{0};
        home_ = std::filesystem::temp_directory_path() /
                ("halvaren-persistence-" + std::to_string(std::random_device()()) + "-" +
                 std::to_string(counter++));
        std::filesystem::create_directories(home_ / "data");
        stats_file_ = home_ / "data" / "Halvaren.data";
        plugin_ = MakePlugin();
    }
    ~StatsFileTest() override {
        std::error_code ignored;
        std::filesystem::permissions(home_ / "data", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(home_, ignored);
    }

    std::unique_ptr<Halvaren> MakePlugin() {
        auto plugin = std::make_unique<Halvaren>();
        plugin->cvar_manager = std::make_shared<RecordingConsole>();
        plugin->stats_file = stats_file_;
        plugin->stats_file_path = stats_file_.string();
        return plugin;
    }
    // The lines logged since the last call; the process id and number in a temporary file's
    // name read "N".
    Lines TakeLines() {
        auto& console = static_cast<RecordingConsole&>(*plugin_->cvar_manager);
        Lines lines = std::exchange(console.lines, {});
        for (auto& line : lines) {
            const std::size_t at = line.find(".tmp-");
            if (at == std::string::npos) continue;
            const std::size_t end = line.find_first_not_of("0123456789-", at + 5);
            line.replace(at, (end == std::string::npos ? line.size() : end) - at, ".tmp-N");
        }
        return lines;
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
    std::unique_ptr<Halvaren> plugin_;
};
