// The progress report: written on the background writer from the whole practice journal and a
// copy of the bests, and opened in the system's browser; the reply logs how it went.
#include "plugin/ProgressReportGameSide.h"

#include <chrono>
#include <memory>

#include "Halvaren.h"
#include "persistence/PlatformText.h"
#include "persistence/ProgressReportOnDisk.h"

namespace {

// Everything the write job needs, copied on the game thread at hand-over, so the job never reads
// the plugin object while play goes on changing it.
struct ReportValues {
    std::filesystem::path journal;
    std::filesystem::path report;
    std::shared_ptr<const LifetimeStore> store;  // a copy of the bests, as the job was handed over
    std::int32_t target;
    std::int64_t now;
};

// Holds its own copy of the opener, so replacing open_in_browser later does not affect a job
// already handed over.
struct OpenValues {
    std::filesystem::path report;
    std::function<std::string(const std::filesystem::path&)> open;
};

}  // namespace

// Keeps the location twice: file_ is the path the jobs use, shown_ is only the text for log lines.
void ProgressReportGameSide::Start(Halvaren&, const std::filesystem::path& host_folder) {
    file_ = host_folder / "data" / "HalvarenReport.html";
    shown_ = LoggedPath(host_folder, "data/HalvarenReport.html");
}

void ProgressReportGameSide::Write(Halvaren& plugin) {
    // Rounds down to whole seconds since the clock's epoch, so 12.9 s becomes 12.
    const std::int64_t now =
        std::chrono::floor<std::chrono::seconds>(plugin.wall_clock()).time_since_epoch().count();
    // The job captures nothing and works from its ReportValues alone; the string it returns
    // becomes the reply's `failure`.
    plugin.HandOver(
        ReportValues{plugin.journal_side.file(), file_,
                     std::make_shared<const LifetimeStore>(plugin.lifetime_store),
                     plugin.target_consistency, now},
        [](WriterSide&, ReportValues& values) {
            // The options borrow the store by raw pointer; `values` owns it and outlives this
            // call.
            return WriteProgressReportFile(values.journal, values.report,
                                           {.store = values.store.get(),
                                            .target_percent = values.target,
                                            .written_at = values.now});
        },
        [&plugin, shown = shown_](const std::string& failure) {
            // An empty string means success; any other text is the reason, appended to the log
            // line.
            plugin.cvar_manager->log(failure.empty()
                                         ? "Progress report written to: " + shown
                                         : "Could not write progress report: " + failure);
        });
}

void ProgressReportGameSide::Open(Halvaren& plugin) {
    plugin.HandOver(
        OpenValues{file_, open_in_browser},
        [](WriterSide&, OpenValues& values) {
            // Runs the copied opener on the report as it stands; nothing here writes or refreshes
            // it first.
            return OpenProgressReportFile(values.report, values.open);
        },
        [&plugin, shown = shown_](const std::string& failure) {
            plugin.cvar_manager->log(failure.empty() ? "Progress report opened: " + shown
                                                     : "Could not open progress report " + shown +
                                                           ": " + failure);
        });
}
