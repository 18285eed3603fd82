/*
 * Feeds the practice journal entry by entry into an aggregation, builds the page from it and the
 * caller's input, and puts that in place of the old report. The opening call only checks what
 * stands at the path before passing it on.
 */
#include "persistence/ProgressReportOnDisk.h"

#include <system_error>

#include "persistence/FileAccess.h"
#include "persistence/JournalOnDisk.h"
#include "ui/ReportAggregation.h"

std::string WriteProgressReportFile(const std::filesystem::path& journal,
                                    const std::filesystem::path& report, const ReportInput& input) {
    ReportAggregation aggregation;
    const JournalResult read = ReadWholeJournal(journal, [&aggregation](const JournalEntry& entry) {
        aggregation.Add(entry.time_utc, entry.pack, entry.outcome.shot_index, entry.outcome.attempt,
                        entry.outcome.run_length, entry.outcome.goal);
    });
    // Returns before anything is written, so a failed read leaves the previous report in place.
    if (!read.ok()) return "the practice journal cannot be read: " + read.failure;
    // `input` is const, so the journal pointer goes into a copy; it points at a local and must not
    // outlive this call.
    ReportInput with_journal = input;
    with_journal.journal = &aggregation;
    // A report lost in a power cut costs nothing: the next one brings it back.
    const FileWriteResult written =
        ReplaceFileContents(report, BuildProgressReport(with_journal), Durability::kUnflushed);
    if (!written.ok()) return written.message;
    return {};
}

std::string OpenProgressReportFile(
    const std::filesystem::path& report,
    const std::function<std::string(const std::filesystem::path&)>& open) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(report, error);
    // Tested before `error`, which a missing file can set too, so the player gets the hint and not
    // the system's message.
    if (status.type() == std::filesystem::file_type::not_found)
        return "it is not written yet (Write Progress Report writes it)";
    if (error) return error.message();
    if (status.type() != std::filesystem::file_type::regular) return "not a regular file";
    return open(report);
}
