#pragma once
// The practice journal's text: one CSV record (RFC 4180) per recorded outcome, so that a
// spreadsheet opens the file as it is. Records end in CR LF; a field holding a comma, a quote,
// CR or LF is quoted, its quotes doubled. Numbers never depend on the process locale. Nothing
// here touches the file system.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The journal's first line.
inline constexpr std::string_view kJournalHeader =
    "time_utc,pack,shot,attempt,run_length,result,boost\r\n";
// What a new journal starts with before its header: UTF-8's byte-order mark, by which a
// spreadsheet opened on the file reads the packs' names as UTF-8. Journals of older versions
// have none, and are appended to as they are.
inline constexpr std::string_view kJournalByteOrderMark = "\xEF\xBB\xBF";

// How many bytes at the start of a journal's text are its byte-order mark: 3 or 0. A start too
// short to tell yet counts as none.
inline std::size_t ByteOrderMarkLength(std::string_view text) {
    return text.starts_with(kJournalByteOrderMark) ? kJournalByteOrderMark.size() : 0;
}

// One outcome as the journal writes it.
struct JournalRecord {
    std::int64_t time_utc = 0;  // seconds since 1970-01-01T00:00:00Z
    std::string_view pack;
    std::int32_t shot_index = 0;  // written as the shot's number, index + 1
    std::int32_t attempt = 0;     // k, the attempt the outcome belongs to
    std::int32_t run_length = 0;  // max_attempts when the outcome was recorded
    bool goal = false;
    float boost = 0.0f;
};

// One outcome as the journal gives it back: what the trends need of it.
struct JournalOutcome {
    std::int32_t shot_index = 0;
    std::int32_t attempt = 0;
    std::int32_t run_length = 0;
    bool goal = false;
};

// One outcome of any pack, with its time: what the progress report reads of every record.
struct JournalEntry {
    std::int64_t time_utc = 0;  // seconds since 1970-01-01T00:00:00Z
    std::string_view pack;      // valid during the call that hands the entry over
    JournalOutcome outcome;
    std::string_view boost;  // the boost field as written, unread; valid as `pack` is
};

void AppendCsvField(std::string& out, std::string_view field);  // quoted only where it must be
void AppendUtcTime(std::string& out, std::int64_t time_utc);    // 2026-12-14T09:30:05Z
void AppendJournalRecord(std::string& out, const JournalRecord& record);  // with its CR LF

// Reads the records of `text` that belong to `pack`, in order, handing each to `take`. The
// header, records of other packs and records that do not read as an outcome are passed over.
// Returns how far the complete records reach: a record that `text` ends in the middle of is
// left for the caller, who adds the rest of the file or, at its end, drops it as torn.
std::size_t ReadJournalOutcomes(std::string_view text, std::string_view pack,
                                const std::function<void(const JournalOutcome&)>& take);

// Reads every record of `text`, whatever its pack, handing each to `take`, as
// ReadJournalOutcomes reads one pack's: the header, records that do not read as an outcome and a
// time that is not the journal's form are passed over, and the return says how far the complete
// records reach. Built for whole journals: a record without quotes is split without copying.
std::size_t ReadJournalEntries(std::string_view text,
                               const std::function<void(const JournalEntry&)>& take);

// How far the complete records of `text` reach, as ReadJournalOutcomes counts them.
std::size_t SkipJournalRecords(std::string_view text);

// What ends `torn`, the start of a record cut short, so that it reads as no outcome and the next
// record starts on a line of its own: empty fields and a line break, after a closing quote when
// the cut fell inside a quoted field.
std::string_view CloseTornRecord(std::string_view torn);
