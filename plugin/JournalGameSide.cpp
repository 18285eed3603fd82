// The practice journal: a line for every recorded outcome, and the active pack's trends read
// back from it. Both run on the background writer. Their failures are the journal's own: the
// stats file and its lines never see them.
#include "plugin/JournalGameSide.h"

#include <chrono>
#include <utility>

#include "persistence/FileAccess.h"

void JournalGameSide::Start(const std::filesystem::path& host_folder) {
    file_ = host_folder / "data" / "Halvaren.history.csv";
    // A crash may cut off the journal's creation as it may a save: its leftovers go here too.
    RemoveLeftoverTemporaryFiles(file_);
}

// Once a session: a journal that fails once usually fails at every outcome after.
void JournalGameSide::ReportFailure(const std::string& line) {
    if (failure_logged_) return;
    failure_logged_ = true;
    writer_.Log(line);
}

void JournalGameSide::Record(bool success, std::int32_t attempt, std::int32_t run_length,
                             float boost) {
    if (!needs_.keep_history) return;
    const std::chrono::sys_seconds now = std::chrono::floor<std::chrono::seconds>(needs_.clock());
    const JournalRecord record{.time_utc = now.time_since_epoch().count(),
                               .pack = needs_.active_pack,
                               .shot_index = needs_.current_shot,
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
    writer_.HandOver(
        Append{file_, std::move(line)},
        [](WriterSide& side, Append& append) {
            return AppendToJournal(append.journal, append.line, side.journal_end).failure;
        },
        [this](const std::string& failure) {
            if (!failure.empty()) ReportFailure("Could not write practice journal: " + failure);
        });
    AddToTrends({.shot_index = needs_.current_shot,
                 .attempt = attempt,
                 .run_length = run_length,
                 .goal = success});
}

// The read runs on the writer, before any append handed over after it; outcomes recorded until
// its trends arrive wait in read_ and are added to them then.
void JournalGameSide::LoadTrends() {
    trends_.Restart(needs_.active_pack);
    read_ = Read{.number = read_.number + 1, .reading = false, .meanwhile = {}};
    if (needs_.active_pack.empty()) return;
    read_.reading = true;
    struct ReadValues {
        std::filesystem::path journal;
        std::string pack;
    };
    struct Trends {
        ProgressTrends trends;
        std::string failure;
    };
    writer_.HandOver(
        ReadValues{file_, needs_.active_pack},
        [](WriterSide& side, ReadValues& read) {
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
        [this, number = read_.number](Trends read) {
            TakeTrends(number, std::move(read.trends));
            needs_.figures_changed();  // the streak the stream files show came with them
            if (!read.failure.empty())
                ReportFailure("Could not read practice journal: " + read.failure);
        });
}

void JournalGameSide::AddToTrends(const JournalOutcome& outcome) {
    if (read_.reading) {
        read_.meanwhile.push_back(outcome);
        return;
    }
    trends_.Add(outcome.shot_index, outcome.attempt, outcome.run_length, outcome.goal);
}

// A read overtaken by a later play-test start is of no use: the later one's trends follow it.
void JournalGameSide::TakeTrends(std::uint64_t number, ProgressTrends&& trends) {
    if (number != read_.number) return;
    for (const JournalOutcome& outcome : read_.meanwhile)
        trends.Add(outcome.shot_index, outcome.attempt, outcome.run_length, outcome.goal);
    trends_ = std::move(trends);
    read_ = Read{.number = number, .reading = false, .meanwhile = {}};
}
