// The progress report: written on the background writer from the whole practice journal and a
// copy of the bests, and opened in the system's browser. The jobs take values only (paths, the
// bests, the target, the time, the console to reply to), never the plugin object.
#include <memory>

#include "Halvaren.h"
#include "persistence/FileAccess.h"
#include "persistence/Journal.h"
#include "ui/ReportAggregation.h"
#include "ui/ReportHtml.h"

namespace {

// The report's bytes in place of the last ones; the reason when they could not be.
std::string WriteReport(const std::filesystem::path& journal, const std::filesystem::path& report,
                        const ReportInput& input) {
    ReportAggregation aggregation;
    const JournalResult read = ReadWholeJournal(journal, [&aggregation](const JournalEntry& entry) {
        aggregation.Add(entry.time_utc, entry.pack, entry.outcome.shot_index, entry.outcome.attempt,
                        entry.outcome.run_length, entry.outcome.goal);
    });
    if (!read.ok()) return "the practice journal cannot be read: " + read.failure;
    ReportInput with_journal = input;
    with_journal.journal = &aggregation;
    // A report lost in a power cut costs nothing: the next one brings it back.
    const FileWriteResult written =
        ReplaceFileContents(report, BuildProgressReport(with_journal), Durability::kUnflushed);
    if (!written.ok()) return written.message;
    return {};
}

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
        const std::string failure = WriteReport(
            journal, report, {.store = store.get(), .target_percent = target, .written_at = now});
        if (failure.empty()) return LogReply(console, "Progress report written to: " + shown);
        return LogReply(console, "Could not write progress report: " + failure);
    });
}

void Halvaren::OpenProgressReport() {
    HandOver([report = report_file, shown = report_file_path, open = open_in_browser,
              console = cvar_manager]() -> BackgroundWriter::Reply {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(report, error);
        std::string failure;
        if (status.type() == std::filesystem::file_type::not_found)
            failure = "it is not written yet (Write Progress Report writes it)";
        else if (error)
            failure = error.message();
        else if (status.type() != std::filesystem::file_type::regular)
            failure = "not a regular file";
        else
            failure = open(report);
        if (failure.empty()) return LogReply(console, "Progress report opened: " + shown);
        return LogReply(console, "Could not open progress report " + shown + ": " + failure);
    });
}
