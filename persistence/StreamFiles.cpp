// The stream files: the overlay's figures as text files for streaming software, rewritten when a
// figure changes. Their failures are their own: nothing else the plugin does sees them.
#include "Halvaren.h"
#include "ui/DerivedFigures.h"

namespace {

// The current boost changes with every input tick while boost is held; the files follow it at
// most this often, by the game's clock, so a script's files are the same on every run.
constexpr float kBoostLookInterval = 0.25f;

// Once a session for each file: one that fails once usually fails at every change after.
void ReportStreamFailure(Halvaren& plugin, const StreamWriteFailure& failure) {
    if (!plugin.stream_files_state.failures_logged.insert(failure.name).second) return;
    plugin.cvar_manager->log("Could not write stream files: " + failure.name + ": " +
                             failure.reason);
}

// The one place the texts go to the disk; `rewrite_all` after the switch was off.
void WriteStreamTexts(Halvaren& plugin, const StreamTexts& texts, bool rewrite_all) {
    StreamFolder& folder = *plugin.stream_files_state.folder;
    if (rewrite_all) folder.Forget();
    for (const StreamWriteFailure& failure : folder.Write(texts))
        ReportStreamFailure(plugin, failure);
}

void HandOver(Halvaren& plugin, StreamTexts texts) {
    StreamFilesState& state = plugin.stream_files_state;
    if (state.handed == texts) return;
    const bool rewrite_all = !state.handed;
    state.handed = std::move(texts);
    WriteStreamTexts(plugin, *state.handed, rewrite_all);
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
    if (!stream_files_state.folder) return;  // not loaded yet
    StreamTexts texts = CurrentStreamTexts();
    const bool shown = !texts.back().text.empty();
    HandOver(*this, std::move(texts));
    if (shown) ScheduleBoostLook(*this);
}

void Halvaren::EmptyStreamFiles() {
    if (stream_files) HandOver(*this, EmptyStreamTexts());
}
