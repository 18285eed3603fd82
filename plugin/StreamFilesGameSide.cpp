// The stream files: the overlay's figures as text files for streaming software, rewritten on the
// background writer when a figure changes. Their failures are their own: nothing else the plugin
// does sees them.
#include "plugin/StreamFilesGameSide.h"

#include <utility>
#include <vector>

#include "Halvaren.h"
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
StreamTexts CurrentStreamTexts(Halvaren& plugin) {
    if (!plugin.plugin_enabled || !plugin.game_wrapper->IsInCustomTraining())
        return EmptyStreamTexts();
    const auto entry = plugin.session_table.find(plugin.current_shot);
    if (entry == plugin.session_table.end()) return LoadingStreamTexts();
    const ShotStats& s = entry->second;
    const auto& streaks = plugin.journal_side.trends().shots();
    const auto progress = streaks.find(plugin.current_shot);
    const StreakFigures streak =
        progress == streaks.end()
            ? StreakFigures{0, 0}
            : StreakFigures{progress->second.streak, progress->second.best_streak};
    return StreamTextsOf({plugin.current_shot, plugin.max_attempts, plugin.current_boost, s,
                          ComputeDerivedFigures(s)},
                         streak);
}

}  // namespace

void StreamFilesGameSide::Start(Halvaren&, const std::filesystem::path& host_folder) {
    folder_ = host_folder / "data" / "HalvarenStream";
}

void StreamFilesGameSide::FiguresChanged(Halvaren& plugin) {
    if (!plugin.stream_files) {
        handed_.reset();  // the folder stays as it stands
        return;
    }
    if (folder_.empty() || stopped_) return;  // not started yet, or unloading
    StreamTexts texts = CurrentStreamTexts(plugin);
    const bool shown = !texts.back().text.empty();
    HandOverTexts(plugin, std::move(texts));
    if (shown) ScheduleBoostLook(plugin);
}

void StreamFilesGameSide::Stop(Halvaren& plugin) {
    if (plugin.stream_files && !folder_.empty()) HandOverTexts(plugin, EmptyStreamTexts());
    stopped_ = true;
}

// Once a session for each file: one that fails once usually fails at every change after.
void StreamFilesGameSide::ReportFailure(Halvaren& plugin, const std::string& name,
                                        const std::string& reason) {
    if (!failures_logged_.insert(name).second) return;
    plugin.cvar_manager->log("Could not write stream files: " + name + ": " + reason);
}

// All the game thread does with the texts: hand them to the writer.
void StreamFilesGameSide::HandOverTexts(Halvaren& plugin, StreamTexts texts) {
    if (handed_ == texts) return;
    if (!handed_) ++round_;  // the switch went on: every file is written again
    handed_ = texts;
    plugin.HandOverReplacing(
        kStreamJob, StreamValues{folder_, std::move(texts), round_},
        [](WriterSide& side, StreamValues& values) {
            return side.stream_folder.Write(values.folder, values.texts, values.round);
        },
        [this, &plugin](const std::vector<StreamWriteFailure>& failures) {
            for (const StreamWriteFailure& failure : failures)
                ReportFailure(plugin, failure.name, failure.reason);
        });
}

// While the figures are shown, a look every interval catches the current boost.
void StreamFilesGameSide::ScheduleBoostLook(Halvaren& plugin) {
    if (look_pending_) return;
    look_pending_ = true;
    plugin.game_wrapper->SetTimeout(plugin.callback_guard.Guard([this, &plugin](GameWrapper*) {
        look_pending_ = false;
        FiguresChanged(plugin);
    }),
                                    kBoostLookInterval);
}
