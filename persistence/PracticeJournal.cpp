// The practice journal: a line for every recorded outcome, and the active pack's trends read
// back from it. Its failures are the journal's own: the stats file and its lines never see them.
#include "Halvaren.h"
#include "persistence/Journal.h"

namespace {

// Once a session: a journal that fails once usually fails at every outcome after.
void ReportJournalFailure(Halvaren& plugin, const std::string& line) {
    if (plugin.journal_failure_logged) return;
    plugin.journal_failure_logged = true;
    plugin.cvar_manager->log(line);
}

}  // namespace

void Halvaren::RecordInJournal(bool success, std::int32_t attempt, std::int32_t run_length,
                               float boost) {
    if (!keep_history) return;
    const std::chrono::sys_seconds now = std::chrono::floor<std::chrono::seconds>(wall_clock());
    const JournalRecord record{.time_utc = now.time_since_epoch().count(),
                               .pack = active_pack,
                               .shot_index = current_shot,
                               .attempt = attempt,
                               .run_length = run_length,
                               .goal = success,
                               .boost = boost};
    std::string line;
    AppendJournalRecord(line, record);
    const JournalResult written = AppendToJournal(history_file, line, journal_end);
    if (!written.ok())
        ReportJournalFailure(*this, "Could not write practice journal: " + written.failure);
    progress_trends.Add(current_shot, attempt, run_length, success);
}

void Halvaren::LoadProgressTrends() {
    progress_trends.Restart(active_pack);
    if (active_pack.empty()) return;
    const JournalResult read = ReadJournal(
        history_file, active_pack,
        [this](const JournalOutcome& outcome) {
            progress_trends.Add(outcome.shot_index, outcome.attempt, outcome.run_length,
                                outcome.goal);
        },
        journal_end);
    if (!read.ok()) ReportJournalFailure(*this, "Could not read practice journal: " + read.failure);
}
