#pragma once
// The stream files on the game thread: the overlay's figures handed to the writer as text files
// for streaming software whenever they change, while hv_stream_files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "plugin/FileWork.h"
#include "ui/StreamTexts.h"

class StreamFilesGameSide : public FileWork {
public:
    // data/HalvarenStream under the host folder.
    void Start(Halvaren& plugin, const std::filesystem::path& host_folder) override;
    // The figures as they stand to the stream folder, while hv_stream_files.
    void FiguresChanged(Halvaren& plugin) override;
    // The player is no longer in training: every file emptied.
    void Stop(Halvaren& plugin) override;

    // Another folder for a plugin object that is never loaded (benchmarks).
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

private:
    void HandOverTexts(Halvaren& plugin, StreamTexts texts);
    void ScheduleBoostLook(Halvaren& plugin);
    void ReportFailure(Halvaren& plugin, const std::string& name, const std::string& reason);

    std::filesystem::path folder_;  // empty until started: nothing is written
    // The texts last handed to the writer; none while the switch is off.
    std::optional<StreamTexts> handed_;
    std::uint64_t round_ =
        0;  // up by one each time the switch goes on: every file is written again
    bool look_pending_ = false;  // the next look at the current boost is scheduled
    bool stopped_ = false;       // unloading: the files stay empty, whatever replies come after
    std::set<std::string> failures_logged_;  // each file (or the folder) logged once a session
};
