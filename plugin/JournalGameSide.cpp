// The practice journal: a line for every recorded outcome, and the active pack's trends read
// back from it. Both run on the background writer. Their failures are the journal's own: the
// stats file and its lines never see them.
#include <filesystem>
#include <string>

#include "Halvaren.h"
#include "persistence/JournalOnDisk.h"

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
    struct Append {
        std::filesystem::path journal;
        std::string line;
    };
    HandOver(
        Append{history_file, std::move(line)},
        [](WriterSide& side, Append& append) {
            return AppendToJournal(append.journal, append.line, side.journal_end).failure;
        },
        [this](const std::string& failure) {
            if (!failure.empty())
                ReportJournalFailure(*this, "Could not write practice journal: " + failure);
        });
    AddToProgressTrends({.shot_index = current_shot,
                         .attempt = attempt,
                         .run_length = run_length,
                         .goal = success});
}

// The read runs on the writer, before any append handed over after it; outcomes recorded until
// its trends arrive wait in journal_read and are added to them then.
void Halvaren::LoadProgressTrends() {
    progress_trends.Restart(active_pack);
    journal_read =
        JournalRead{.number = journal_read.number + 1, .reading = false, .meanwhile = {}};
    if (active_pack.empty()) return;
    journal_read.reading = true;
    struct Read {
        std::filesystem::path journal;
        std::string pack;
    };
    struct Trends {
        ProgressTrends trends;
        std::string failure;
    };
    HandOver(
        Read{history_file, active_pack},
        [](WriterSide& side, Read& read) {
            Trends read_trends;
            read_trends.trends.Restart(read.pack);
            const auto add = [&read_trends](const JournalOutcome& outcome) {
                read_trends.trends.Add(outcome.shot_index, outcome.attempt, outcome.run_length,
                                       outcome.goal);
            };
            read_trends.failure =
                ReadJournal(read.journal, read.pack, add, side.journal_end).failure;
            return read_trends;
        },
        [this, number = journal_read.number](Trends read) {
            TakeProgressTrends(number, std::move(read.trends));
            if (!read.failure.empty())
                ReportJournalFailure(*this, "Could not read practice journal: " + read.failure);
        });
}

void Halvaren::AddToProgressTrends(const JournalOutcome& outcome) {
    if (journal_read.reading) {
        journal_read.meanwhile.push_back(outcome);
        return;
    }
    progress_trends.Add(outcome.shot_index, outcome.attempt, outcome.run_length, outcome.goal);
}

// A read overtaken by a later play-test start is of no use: the later one's trends follow it.
void Halvaren::TakeProgressTrends(std::uint64_t number, ProgressTrends&& trends) {
    if (number != journal_read.number) return;
    for (const JournalOutcome& outcome : journal_read.meanwhile)
        trends.Add(outcome.shot_index, outcome.attempt, outcome.run_length, outcome.goal);
    progress_trends = std::move(trends);
    journal_read = JournalRead{.number = number, .reading = false, .meanwhile = {}};
}
