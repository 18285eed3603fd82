#pragma once
// The practice journal on the game thread: the lines handed to the writer, and the active
// pack's trends read back from it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/JournalOnDisk.h"
#include "plugin/FileWork.h"
#include "plugin/WriterDoor.h"
#include "ui/ProgressTrends.h"

class JournalGameSide : public FileWork {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // What the journal reads of the plugin, as it stands when a line is recorded.
    struct Needs {
        const bool& keep_history;               // hv_keep_history
        const std::string& active_pack;         // the pack a line and the trends are of
        const std::int32_t& current_shot;       // the shot a line is of
        const Clock& clock;                     // real UTC wall time, or a test's
        std::function<void()> figures_changed;  // the trends came back
    };
    JournalGameSide(WriterDoor& writer, Needs needs) : writer_(writer), needs_(std::move(needs)) {}

    // data/Halvaren.history.csv under the host folder, cleared of what a crash left beside it.
    void Start(const std::filesystem::path& host_folder) override;

    // Another file for a plugin object that is never loaded (tests and benchmarks).
    const std::filesystem::path& file() const { return file_; }
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }

    // One line per recorded outcome, while hv_keep_history; the trends take it too.
    void Record(bool success, std::int32_t attempt, std::int32_t run_length, float boost);
    // The active pack's trends, read from the journal on the writer.
    void LoadTrends();

    const ProgressTrends& trends() const { return trends_; }
    ProgressTrends& trends() { return trends_; }    // for tests that draw trends of their own
    bool reading() const { return read_.reading; }  // the trends have not come back yet
    bool failure_logged() const { return failure_logged_; }

private:
    void AddToTrends(const JournalOutcome& outcome);  // or keeps it while they are read
    void TakeTrends(std::uint64_t read, ProgressTrends&& trends);  // a read's, when done
    void ReportFailure(const std::string& line);

    WriterDoor& writer_;
    Needs needs_;
    std::filesystem::path file_;
    ProgressTrends trends_;        // the active pack's runs, as the journal tells them
    bool failure_logged_ = false;  // a journal failure is logged once a session
    // The journal read of the last play-test start: outcomes recorded while it runs wait here.
    struct Read {
        std::uint64_t number = 0;               // the reads so far: a late one of an earlier
                                                // play-test start is dropped
        bool reading = false;                   // its trends have not come back yet
        std::vector<JournalOutcome> meanwhile;  // recorded since it was handed over
    };
    Read read_;
};
