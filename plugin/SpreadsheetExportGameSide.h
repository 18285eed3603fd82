#pragma once
// The journal's spreadsheet export on the game thread: written on the writer, and the reply's
// line.
#include <cstdint>
#include <filesystem>
#include <string>

#include "plugin/FileWork.h"
#include "plugin/WriterDoor.h"
#include "stats/ShotStats.h"

class SpreadsheetExportGameSide : public FileWork {
public:
    // What the export reads of the plugin, as it stands when the export is asked for.
    struct Needs {
        const std::filesystem::path& journal;  // the practice journal's file
        const LifetimeStore& lifetime_store;   // copied for the workbook's bests
        const std::int32_t& target_percent;    // hv_target_consistency
    };
    SpreadsheetExportGameSide(WriterDoor& writer, Needs needs) : writer_(writer), needs_(needs) {}

    // data/HalvarenJournal.xlsx under the host folder.
    void Start(const std::filesystem::path& host_folder) override;

    // Another file, and the name the log gives it, for a plugin object that is never loaded
    // (tests and benchmarks).
    const std::filesystem::path& file() const { return file_; }
    void SetFile(std::filesystem::path file, std::string shown) {
        file_ = std::move(file);
        shown_ = std::move(shown);
    }

    void Write();  // from the journal and a copy of the bests

private:
    WriterDoor& writer_;
    Needs needs_;
    std::filesystem::path file_;
    std::string shown_;  // the same as the log shows it
};
