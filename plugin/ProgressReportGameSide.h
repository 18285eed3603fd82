#pragma once
// The progress report on the game thread: written and opened on the writer, and the reply's line.
#include <filesystem>
#include <functional>
#include <string>

#include "persistence/PlatformBrowser.h"
#include "plugin/FileWork.h"

class ProgressReportGameSide : public FileWork {
public:
    // data/HalvarenReport.html under the host folder.
    void Start(Halvaren& plugin, const std::filesystem::path& host_folder) override;

    // Another file, and the name the log gives it, for a plugin object that is never loaded
    // (tests and benchmarks).
    const std::filesystem::path& file() const { return file_; }
    void SetFile(std::filesystem::path file, std::string shown) {
        file_ = std::move(file);
        shown_ = std::move(shown);
    }

    void Write(Halvaren& plugin);  // from the journal and a copy of the bests
    void Open(Halvaren& plugin);   // in the system's browser

    // Opens a file in the system's browser, giving the reason when it cannot; replaceable in
    // tests, which never open one.
    std::function<std::string(const std::filesystem::path&)> open_in_browser = OpenInBrowser;

private:
    std::filesystem::path file_;
    std::string shown_;  // the same as the log shows it
};
