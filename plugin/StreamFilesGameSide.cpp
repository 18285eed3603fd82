// The stream files: the overlay's figures as text files for streaming software, rewritten on the
// background writer when a figure changes. Their failures are their own: nothing else the plugin
// does sees them.
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "Halvaren.h"
#include "ui/DerivedFigures.h"

namespace {

// The current boost changes with every input tick while boost is held; the files follow it at
// most this often, by the game's clock, so a script's files are the same on every run.
constexpr float kBoostLookInterval = 0.25f;

// Only the latest texts matter: a newer set replaces one the writer has not started on.
constexpr const char* kStreamJob = "stream files";

// Once a session for each file: one that fails once usually fails at every change after.
void ReportStreamFailure(Halvaren& plugin, const StreamWriteFailure& failure) {
    if (!plugin.stream_files_state.failures_logged.insert(failure.name).second) return;
    plugin.cvar_manager->log("Could not write stream files: " + failure.name + ": " +
                             failure.reason);
}

// What the writer is handed: the texts to write where, in which round.
struct StreamValues {
    std::filesystem::path folder;
    StreamTexts texts;
    std::uint64_t round;
};

// All the game thread does with the texts: hand them to the writer.
void WriteStreamTexts(Halvaren& plugin, StreamTexts texts) {
    const StreamFilesGameSide& state = plugin.stream_files_state;
    plugin.HandOverReplacing(
        kStreamJob, StreamValues{state.folder, std::move(texts), state.round},
        [](WriterSide& side, StreamValues& values) {
            return side.stream_folder.Write(values.folder, values.texts, values.round);
        },
        [&plugin](const std::vector<StreamWriteFailure>& failures) {
            for (const StreamWriteFailure& failure : failures) ReportStreamFailure(plugin, failure);
        });
}

void HandOverTexts(Halvaren& plugin, StreamTexts texts) {
    StreamFilesGameSide& state = plugin.stream_files_state;
    if (state.handed == texts) return;
    if (!state.handed) ++state.round;  // the switch went on: every file is written again
    state.handed = texts;
    WriteStreamTexts(plugin, std::move(texts));
}

// While the figures are shown, a look every interval catches the current boost.
void ScheduleBoostLook(Halvaren& plugin) {
    if (plugin.stream_files_state.look_pending) return;
    plugin.stream_files_state.look_pending = true;
    plugin.game_wrapper->SetTimeout(plugin.callback_guard.Guard([&plugin](GameWrapper*) {
        plugin.stream_files_state.look_pending = false;
        plugin.RefreshStreamFiles();
    }),
                                    kBoostLookInterval);
}

}  // namespace

StreamTexts Halvaren::CurrentStreamTexts() {
    if (!plugin_enabled || !game_wrapper->IsInCustomTraining()) return EmptyStreamTexts();
    const auto entry = session_table.find(current_shot);
    if (entry == session_table.end()) return LoadingStreamTexts();
    const ShotStats& s = entry->second;
    return StreamTextsOf({current_shot, max_attempts, current_boost, s, ComputeDerivedFigures(s)});
}

void Halvaren::RefreshStreamFiles() {
    if (!stream_files) {
        stream_files_state.handed.reset();  // the folder stays as it stands
        return;
    }
    if (stream_files_state.folder.empty()) return;  // not loaded yet
    StreamTexts texts = CurrentStreamTexts();
    const bool shown = !texts.back().text.empty();
    HandOverTexts(*this, std::move(texts));
    if (shown) ScheduleBoostLook(*this);
}

void Halvaren::EmptyStreamFiles() {
    if (stream_files && !stream_files_state.folder.empty())
        HandOverTexts(*this, EmptyStreamTexts());
}
