#pragma once
// The progress report on the game thread: written and opened on the writer, and the reply's line.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "persistence/PlatformBrowser.h"
#include "plugin/FileWork.h"
#include "plugin/WriterDoor.h"
#include "stats/ShotStats.h"

class ProgressReportGameSide : public FileWork {
public:
    // What the report reads of the plugin, as it stands when the report is asked for.
    struct Needs {
        const std::filesystem::path& journal;  // the practice journal's file
        const LifetimeStore& lifetime_store;   // copied for the report's bests
        const std::int32_t& target_percent;    // hv_target_consistency
        const std::function<std::chrono::system_clock::time_point()>& clock;  // the time written
    };
    ProgressReportGameSide(WriterDoor& writer, Needs needs) : writer_(writer), needs_(needs) {}

    // data/HalvarenReport.html under the host folder.
    void Start(const std::filesystem::path& host_folder) override;

    // Another file, and the name the log gives it, for a plugin object that is never loaded
    // (tests and benchmarks).
    const std::filesystem::path& file() const { return file_; }
    void SetFile(std::filesystem::path file, std::string shown) {
        file_ = std::move(file);
        shown_ = std::move(shown);
    }

    void Write();  // from the journal and a copy of the bests
    void Open();   // in the system's browser

    // Opens a file in the system's browser, giving the reason when it cannot; replaceable in
    // tests, which never open one.
    std::function<std::string(const std::filesystem::path&)> open_in_browser = OpenInBrowser;

private:
    WriterDoor& writer_;
    Needs needs_;
    std::filesystem::path file_;
    std::string shown_;  // the same as the log shows it
};
