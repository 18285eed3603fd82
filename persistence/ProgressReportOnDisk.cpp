#include "persistence/ProgressReportOnDisk.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "persistence/FileAccess.h"
#include "persistence/FileOperations.h"
#include "persistence/JournalText.h"
#include "ui/ReportAggregation.h"

namespace {

constexpr std::size_t kMostThreads = 8;
constexpr std::size_t kSmallestRange = std::size_t{64} << 10;  // less is not worth a thread
constexpr std::size_t kSmallestBlock = std::size_t{1} << 20;
const char* const kNotRegular = "not a regular file";

// Threads that share out the tasks of one job at a time with its caller, each taking the next
// task not taken: while one thread reads the journal's text, the report takes as long as the
// disk takes to give it. A helper the system has not run yet leaves its tasks to the others.
class WorkCrew {
public:
    explicit WorkCrew(std::size_t size) {
        for (std::size_t helper = 1; helper < size; ++helper)
            helpers_.emplace_back([this] { Serve(); });
    }
    ~WorkCrew() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        start_.notify_all();
        for (std::thread& helper : helpers_) helper.join();
    }
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;

    std::size_t size() const { return helpers_.size() + 1; }

    // task(i) for every i below `count`, returning once all are done.
    void Run(std::size_t count, const std::function<void(std::size_t)>& task) {
        std::uint64_t job = 0;
        {
            std::lock_guard lock(mutex_);
            task_ = &task;
            count_ = count;
            next_ = 0;
            finished_ = 0;
            job = ++job_;
        }
        start_.notify_all();
        Work(job);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return finished_ == count_; });
    }

private:
    // Takes tasks of `job` until none is left; a job that has ended is never touched.
    void Work(std::uint64_t job) {
        for (;;) {
            const std::function<void(std::size_t)>* task = nullptr;
            std::size_t i = 0;
            {
                std::lock_guard lock(mutex_);
                if (job_ != job || next_ == count_) return;
                i = next_++;
                task = task_;
            }
            (*task)(i);
            std::lock_guard lock(mutex_);
            if (++finished_ == count_) done_.notify_one();
        }
    }

    void Serve() {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                start_.wait(lock, [&] { return stop_ || job_ != seen; });
                if (stop_) return;
                seen = job_;
            }
            Work(seen);
        }
    }

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    std::uint64_t job_ = 0;
    bool stop_ = false;
};

struct ParsedOutcome {
    std::int64_t time_utc;
    std::uint32_t pack;  // in the range's own list of names
    std::int32_t shot_index;
    std::int32_t attempt;
    std::int32_t run_length;
    bool goal;
};

// One stretch of text, read by one thread: its outcomes, in order within each share of the
// packs (a pack's share follows from its name alone), and the names of their packs.
struct ParsedRange {
    std::string_view text;
    std::size_t done = 0;  // how far its complete records reach
    std::vector<std::vector<ParsedOutcome>> shares;
    std::vector<std::string> packs;
    std::vector<std::size_t> share_of;  // each name's
    std::unordered_map<std::string, std::uint32_t> numbers;
    std::vector<std::size_t> in_aggregation;  // each name's pack in the aggregation

    void Parse(std::size_t share_count) {
        shares.resize(share_count);
        for (auto& share : shares) share.clear();
        packs.clear();
        share_of.clear();
        numbers.clear();
        std::uint32_t last = 0;
        done = ReadJournalEntries(text, [&](const JournalEntry& entry) {
            if (packs.empty() || packs[last] != entry.pack) {
                const auto [at, added] = numbers.try_emplace(
                    std::string(entry.pack), static_cast<std::uint32_t>(packs.size()));
                if (added) {
                    packs.emplace_back(entry.pack);
                    share_of.push_back(std::hash<std::string_view>{}(entry.pack) % share_count);
                }
                last = at->second;
            }
            shares[share_of[last]].push_back({entry.time_utc, last, entry.outcome.shot_index,
                                              entry.outcome.attempt, entry.outcome.run_length,
                                              entry.outcome.goal});
        });
    }
};

// The ranges of one block, parsed, their outcomes waiting to be added.
struct ParsedBlock {
    std::vector<ParsedRange> ranges;
    bool waiting = false;  // parsed and not added yet
};

std::size_t ShareCount(const WorkCrew& crew) {
    return 4 * crew.size();
}

// The waiting outcomes of `parsed`, each pack's in order in one share, a share a task.
void AddShare(const ParsedBlock& parsed, std::size_t share, ReportAggregation& aggregation) {
    for (const ParsedRange& range : parsed.ranges)
        for (const ParsedOutcome& o : range.shares[share])
            aggregation.AddToPack(range.in_aggregation[o.pack], o.time_utc, o.shot_index, o.attempt,
                                  o.run_length, o.goal);
}

// Numbers the waiting block's packs in the aggregation, before its shares are added.
void NumberPacks(ParsedBlock& parsed, ReportAggregation& aggregation) {
    for (ParsedRange& range : parsed.ranges) {
        range.in_aggregation.clear();
        for (const std::string& pack : range.packs)
            range.in_aggregation.push_back(aggregation.PackIndex(pack));
    }
}

// Parses the complete records of `text` into `parsing` on the crew's threads, a range of it a
// task, while the outcomes of the block parsed before (`waiting`) are added to `aggregation`
// beside them; then `parsing` waits its turn. Returns how far the records of `text` reach.
std::size_t ParseText(std::string_view text, WorkCrew& crew, ParsedBlock& parsing,
                      ParsedBlock& waiting, ReportAggregation& aggregation) {
    const std::size_t parts =
        std::clamp<std::size_t>(text.size() / kSmallestRange, 1, 4 * crew.size());
    const std::size_t share_count = ShareCount(crew);
    std::vector<ParsedRange>& ranges = parsing.ranges;
    ranges.resize(parts);
    std::size_t start = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        std::size_t end = text.size();
        if (part + 1 < parts) {
            const std::size_t guess = std::max(start, text.size() / parts * (part + 1));
            const void* line_break = std::memchr(text.data() + guess, '\n', text.size() - guess);
            end =
                line_break
                    ? static_cast<std::size_t>(static_cast<const char*>(line_break) - text.data()) +
                          1
                    : text.size();
        }
        ranges[part].text = text.substr(start, end - start);
        start = end;
    }
    const std::size_t shares = waiting.waiting ? share_count : 0;
    if (waiting.waiting) NumberPacks(waiting, aggregation);
    crew.Run(ranges.size() + shares, [&](std::size_t task) {
        if (task < ranges.size())
            ranges[task].Parse(share_count);
        else
            AddShare(waiting, task - ranges.size(), aggregation);
    });
    waiting.waiting = false;
    // A line break inside a quoted pack name ends a range in the middle of a record: from that
    // range on, the text is read again in one piece, from a record's start.
    for (std::size_t part = 0; part + 1 < ranges.size(); ++part) {
        if (ranges[part].done == ranges[part].text.size()) continue;
        const std::size_t from = static_cast<std::size_t>(ranges[part].text.data() - text.data());
        ranges.resize(part + 1);
        ranges[part].text = text.substr(from);
        ranges[part].Parse(share_count);
        break;
    }
    parsing.waiting = true;
    const ParsedRange& last = ranges.back();
    return static_cast<std::size_t>(last.text.data() - text.data()) + last.done;
}

// Adds the outcomes still waiting, at the journal's end.
void AddWaiting(ParsedBlock& waiting, WorkCrew& crew, ReportAggregation& aggregation) {
    if (!waiting.waiting) return;
    NumberPacks(waiting, aggregation);
    crew.Run(ShareCount(crew), [&](std::size_t share) { AddShare(waiting, share, aggregation); });
    waiting.waiting = false;
}

// Closes the stream however its caller leaves.
struct ClosingFile {
    std::FILE* file;
    ~ClosingFile() {
        if (file != nullptr) CurrentFileOperations().close(file);
    }
};

}  // namespace

namespace {

std::string AggregateJournalOnCrew(const std::filesystem::path& journal,
                                   ReportAggregation& aggregation, WorkCrew& crew,
                                   std::size_t block_size) {
    FileOperations& files = CurrentFileOperations();
    std::error_code error;
    const ClosingFile file{files.open(journal, "rb", error)};
    if (file.file == nullptr) {
        if (error == std::errc::no_such_file_or_directory) return {};
        if (error == NotARegularFile() || error == std::errc::is_a_directory) return kNotRegular;
        return error.message();
    }
    const FileStatus status = files.file_status(file.file, error);
    if (error) return error.message();
    if (status.kind != FileStatus::Kind::kRegular) return kNotRegular;
    ParsedBlock blocks[2];  // one parsed while the other's outcomes are added
    std::size_t parsing = 0;
    // Room for the whole of a small journal, and for records another game appends meanwhile.
    std::string block(std::min<std::uint64_t>(
                          block_size, std::max<std::uint64_t>(status.size + 1, kSmallestBlock)),
                      '\0');
    std::size_t held = 0;
    bool skip_to_line = false;  // inside a record longer than a block: no record of the journal's
    bool at_start = true;       // where a byte-order mark may stand, no part of the first record
    for (;;) {
        const std::size_t got =
            files.read(block.data() + held, block.size() - held, file.file, error);
        if (error) return error.message();
        if (got == 0) {  // what is left is a torn last record, passed over
            AddWaiting(blocks[1 - parsing], crew, aggregation);
            return {};
        }
        held += got;
        std::size_t used = 0;
        if (std::exchange(at_start, false)) used = ByteOrderMarkLength({block.data(), held});
        if (skip_to_line) {
            const void* line_break = std::memchr(block.data(), '\n', held);
            if (line_break == nullptr) {
                held = 0;
                continue;
            }
            used =
                static_cast<std::size_t>(static_cast<const char*>(line_break) - block.data()) + 1;
            skip_to_line = false;
        }
        used += ParseText(std::string_view(block.data() + used, held - used), crew, blocks[parsing],
                          blocks[1 - parsing], aggregation);
        parsing = 1 - parsing;
        if (used == 0 && held == block.size()) {
            skip_to_line = true;
            used = held;
        }
        std::memmove(block.data(), block.data() + used, held - used);
        held -= used;
    }
}

}  // namespace

std::string AggregateJournal(const std::filesystem::path& journal, ReportAggregation& aggregation,
                             std::size_t threads, std::size_t block_size) {
    WorkCrew crew(std::max<std::size_t>(threads, 1));
    return AggregateJournalOnCrew(journal, aggregation, crew, block_size);
}

std::string WriteProgressReportFile(const std::filesystem::path& journal,
                                    const std::filesystem::path& report, const ReportInput& input) {
    WorkCrew crew(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads));
    ReportAggregation aggregation;
    const std::string unread = AggregateJournalOnCrew(journal, aggregation, crew, kReportBlockSize);
    if (!unread.empty()) return "the practice journal cannot be read: " + unread;
    ReportInput with_journal = input;
    with_journal.journal = &aggregation;
    const ReportTaskRunner on_crew = [&crew](std::size_t count,
                                             const std::function<void(std::size_t)>& task) {
        crew.Run(count, task);
    };
    // A report lost in a power cut costs nothing: the next one brings it back.
    const FileWriteResult written = ReplaceFileContents(
        report, BuildProgressReport(with_journal, on_crew), Durability::kUnflushed);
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
