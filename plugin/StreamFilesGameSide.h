#pragma once
// The stream files on the game thread: the overlay's figures handed to the writer as text files
// for streaming software whenever they change, while hv_stream_files.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "plugin/FileWork.h"
#include "plugin/WriterDoor.h"
#include "stats/ShotStats.h"
#include "ui/OverlayLines.h"
#include "ui/StreamTexts.h"

class StreamFilesGameSide : public FileWork {
public:
    // The overlay's figures as they stand, whatever its switches.
    struct Figures {
        bool shown;               // the plugin is enabled and the player in training
        const ShotStats* record;  // the current shot's; none while its table is set up
        std::int32_t shot;        // zero-based index of the current shot
        std::int32_t max_attempts;
        float current_boost;
        StreakFigures streak;  // of the current shot, as the journal's trends tell it
    };
    // What the stream files read of the plugin.
    struct Needs {
        const bool& switched_on;           // hv_stream_files
        std::function<Figures()> figures;  // as they stand when asked
        std::function<void(float seconds, std::function<void()>)> later;  // a deferred call
    };
    StreamFilesGameSide(WriterDoor& writer, Needs needs)
        : writer_(writer), needs_(std::move(needs)) {}

    // data/HalvarenStream under the host folder.
    void Start(const std::filesystem::path& host_folder) override;
    // The figures as they stand to the stream folder, while hv_stream_files.
    void FiguresChanged() override;
    // The player is no longer in training: every file emptied.
    void Stop() override;

    // Another folder for a plugin object that is never loaded (benchmarks).
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

private:
    void HandOverTexts(StreamTexts texts);
    void ScheduleBoostLook();
    void ReportFailure(const std::string& name, const std::string& reason);

    WriterDoor& writer_;
    Needs needs_;

    std::filesystem::path folder_;  // empty until started: nothing is written
    // The texts last handed to the writer; none while the switch is off.
    std::optional<StreamTexts> handed_;
    std::uint64_t round_ =
        0;  // up by one each time the switch goes on: every file is written again
    bool look_pending_ = false;  // the next look at the current boost is scheduled
    bool stopped_ = false;       // unloading: the files stay empty, whatever replies come after
    std::set<std::string> failures_logged_;  // each file (or the folder) logged once a session
};
