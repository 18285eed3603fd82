// The progress report: written on the background writer from the whole practice journal and a
// copy of the bests, and opened in the system's browser; the reply logs how it went.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Halvaren.h"
#include "persistence/ProgressReportOnDisk.h"

namespace {

struct ReportValues {
    std::filesystem::path journal;
    std::filesystem::path report;
    std::shared_ptr<const LifetimeStore> store;  // a copy of the bests, as the job was handed over
    std::int32_t target;
    std::int64_t now;
};

struct OpenValues {
    std::filesystem::path report;
    std::function<std::string(const std::filesystem::path&)> open;
};

}  // namespace

void Halvaren::WriteProgressReport() {
    const std::int64_t now =
        std::chrono::floor<std::chrono::seconds>(wall_clock()).time_since_epoch().count();
    HandOver(
        ReportValues{history_file, report_file,
                     std::make_shared<const LifetimeStore>(lifetime_store), target_consistency,
                     now},
        [](WriterSide&, ReportValues& values) {
            return WriteProgressReportFile(values.journal, values.report,
                                           {.store = values.store.get(),
                                            .target_percent = values.target,
                                            .written_at = values.now});
        },
        [this, shown = report_file_path](const std::string& failure) {
            cvar_manager->log(failure.empty() ? "Progress report written to: " + shown
                                              : "Could not write progress report: " + failure);
        });
}

void Halvaren::OpenProgressReport() {
    HandOver(
        OpenValues{report_file, open_in_browser},
        [](WriterSide&, OpenValues& values) {
            return OpenProgressReportFile(values.report, values.open);
        },
        [this, shown = report_file_path](const std::string& failure) {
            cvar_manager->log(failure.empty()
                                  ? "Progress report opened: " + shown
                                  : "Could not open progress report " + shown + ": " + failure);
        });
}
