// The progress report: written on the background writer from the whole practice journal and a
// copy of the bests, and opened in the system's browser; the reply logs how it went.
#include "plugin/ProgressReportGameSide.h"

#include <chrono>
#include <memory>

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

void ProgressReportGameSide::Start(const std::filesystem::path& host_folder) {
    file_ = host_folder / "data" / "HalvarenReport.html";
    shown_ = LoggedPath(host_folder, "data/HalvarenReport.html");
}

void ProgressReportGameSide::Write() {
    const std::int64_t now =
        std::chrono::floor<std::chrono::seconds>(needs_.clock()).time_since_epoch().count();
    writer_.HandOver(
        ReportValues{needs_.journal, file_,
                     std::make_shared<const LifetimeStore>(needs_.lifetime_store),
                     needs_.target_percent, now},
        [](WriterSide&, ReportValues& values) {
            return WriteProgressReportFile(values.journal, values.report,
                                           {.store = values.store.get(),
                                            .target_percent = values.target,
                                            .written_at = values.now});
        },
        [this, shown = shown_](const std::string& failure) {
            writer_.Log(failure.empty() ? "Progress report written to: " + shown
                                        : "Could not write progress report: " + failure);
        });
}

void ProgressReportGameSide::Open() {
    writer_.HandOver(
        OpenValues{file_, open_in_browser},
        [](WriterSide&, OpenValues& values) {
            return OpenProgressReportFile(values.report, values.open);
        },
        [this, shown = shown_](const std::string& failure) {
            writer_.Log(failure.empty()
                            ? "Progress report opened: " + shown
                            : "Could not open progress report " + shown + ": " + failure);
        });
}
