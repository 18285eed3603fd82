#pragma once
// The journal's spreadsheet export on the game thread: written on the writer, and the reply's
// line.
#include <filesystem>
#include <string>

#include "plugin/FileWork.h"

class SpreadsheetExportGameSide : public FileWork {
public:
    // data/HalvarenJournal.xlsx under the host folder.
    void Start(Halvaren& plugin, const std::filesystem::path& host_folder) override;

    // Another file, and the name the log gives it, for a plugin object that is never loaded
    // (tests and benchmarks).
    const std::filesystem::path& file() const { return file_; }
    void SetFile(std::filesystem::path file, std::string shown) {
        file_ = std::move(file);
        shown_ = std::move(shown);
    }

    void Write(Halvaren& plugin);  // from the journal and a copy of the bests

private:
    std::filesystem::path file_;
    std::string shown_;  // the same as the log shows it
};
