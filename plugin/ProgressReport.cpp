// The progress report: written on the background writer from the whole practice journal and a
// copy of the bests, and opened in the system's browser. The jobs take values only (paths, the
// bests, the target, the time, the console to reply to), never the plugin object.
#include <memory>

#include "Halvaren.h"
#include "persistence/ProgressReport.h"

namespace {

// The reply that logs `line` on the game thread.
BackgroundWriter::Reply LogReply(std::shared_ptr<CVarManagerWrapper> console, std::string line) {
    return [console = std::move(console), line = std::move(line)] { console->log(line); };
}

}  // namespace

void Halvaren::WriteProgressReport() {
    const std::int64_t now =
        std::chrono::floor<std::chrono::seconds>(wall_clock()).time_since_epoch().count();
    HandOver([journal = history_file, report = report_file, shown = report_file_path,
              store = std::make_shared<const LifetimeStore>(lifetime_store),
              target = target_consistency, now,
              console = cvar_manager]() -> BackgroundWriter::Reply {
        const std::string failure = WriteProgressReportFile(
            journal, report, {.store = store.get(), .target_percent = target, .written_at = now});
        if (failure.empty()) return LogReply(console, "Progress report written to: " + shown);
        return LogReply(console, "Could not write progress report: " + failure);
    });
}

void Halvaren::OpenProgressReport() {
    HandOver([report = report_file, shown = report_file_path, open = open_in_browser,
              console = cvar_manager]() -> BackgroundWriter::Reply {
        const std::string failure = OpenProgressReportFile(report, open);
        if (failure.empty()) return LogReply(console, "Progress report opened: " + shown);
        return LogReply(console, "Could not open progress report " + shown + ": " + failure);
    });
}
