// The stream files: the overlay's figures as text files for streaming software, rewritten on the
// background writer when a figure changes. Their failures are their own: nothing else the plugin
// does sees them.
#include "plugin/StreamFilesGameSide.h"

#include <utility>
#include <vector>

#include "persistence/StreamFilesOnDisk.h"
#include "ui/DerivedFigures.h"

namespace {

// The current boost changes with every input tick while boost is held; the files follow it at
// most this often, by the game's clock, so a script's files are the same on every run.
constexpr float kBoostLookInterval = 0.25f;

// Only the latest texts matter: a newer set replaces one the writer has not started on.
constexpr const char* kStreamJob = "stream files";

// What the writer is handed: the texts to write where, in which round.
struct StreamValues {
    std::filesystem::path folder;
    StreamTexts texts;
    std::uint64_t round;
};

// The texts as the overlay would draw them now, whatever its switches.
StreamTexts CurrentStreamTexts(const StreamFilesGameSide::Figures& figures) {
    if (!figures.shown) return EmptyStreamTexts();
    if (figures.record == nullptr) return LoadingStreamTexts();
    const ShotStats& s = *figures.record;
    return StreamTextsOf(
        {figures.shot, figures.max_attempts, figures.current_boost, s, ComputeDerivedFigures(s)},
        figures.streak);
}

}  // namespace

void StreamFilesGameSide::Start(const std::filesystem::path& host_folder) {
    folder_ = host_folder / "data" / "HalvarenStream";
}

void StreamFilesGameSide::FiguresChanged() {
    if (!needs_.switched_on) {
        handed_.reset();  // the folder stays as it stands
        return;
    }
    if (folder_.empty() || stopped_) return;  // not started yet, or unloading
    StreamTexts texts = CurrentStreamTexts(needs_.figures());
    const bool shown = !texts.back().text.empty();
    HandOverTexts(std::move(texts));
    if (shown) ScheduleBoostLook();
}

void StreamFilesGameSide::Stop() {
    if (needs_.switched_on && !folder_.empty()) HandOverTexts(EmptyStreamTexts());
    stopped_ = true;
}

// Once a session for each file: one that fails once usually fails at every change after.
void StreamFilesGameSide::ReportFailure(const std::string& name, const std::string& reason) {
    if (!failures_logged_.insert(name).second) return;
    writer_.Log("Could not write stream files: " + name + ": " + reason);
}

// All the game thread does with the texts: hand them to the writer.
void StreamFilesGameSide::HandOverTexts(StreamTexts texts) {
    if (handed_ == texts) return;
    if (!handed_) ++round_;  // the switch went on: every file is written again
    handed_ = texts;
    writer_.HandOverReplacing(
        kStreamJob, StreamValues{folder_, std::move(texts), round_},
        [](WriterSide& side, StreamValues& values) {
            return side.stream_folder.Write(values.folder, values.texts, values.round);
        },
        [this](const std::vector<StreamWriteFailure>& failures) {
            for (const StreamWriteFailure& failure : failures)
                ReportFailure(failure.name, failure.reason);
        });
}

// While the figures are shown, a look every interval catches the current boost.
void StreamFilesGameSide::ScheduleBoostLook() {
    if (look_pending_) return;
    look_pending_ = true;
    needs_.later(kBoostLookInterval, [this] {
        look_pending_ = false;
        FiguresChanged();
    });
}
