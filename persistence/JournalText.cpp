#include "persistence/JournalText.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <limits>
#include <system_error>

#include "stats/ShotNumber.h"
#include "text/NumberText.h"

namespace {

// A spreadsheet takes a cell that starts with one of these for a formula. A pack is named by
// whoever shared it, so such a name is kept as text behind a "'" (the form spreadsheets read as
// "text follows"); "'" is among them so that reading can always take the mark off again.
constexpr std::string_view kFormulaStarts = "=+-@\t\r'";
constexpr char kTextMark = '\'';

bool NeedsQuotes(std::string_view field) {
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendPadded(std::string& out, int value, int width) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto length = end - digits; length < width; ++length) out += '0';
    out.append(digits, end);
}

enum class FieldEnd { kComma, kLineBreak, kTextEnded };

// Reads the field at `pos` into `field`, quotes removed and doubled quotes undone, and moves
// `pos` past the comma or line break (LF or CR LF) after it. Whatever stands between a closing
// quote and the separator is kept as it is: a strict reader would refuse the record, and the
// conversion refuses it then.
FieldEnd ReadField(std::string_view text, std::size_t& pos, std::string& field) {
    field.clear();
    if (pos < text.size() && text[pos] == '"') {
        ++pos;
        for (;;) {
            const std::size_t quote = text.find('"', pos);
            // A quote at the very end may be the first half of a doubled one.
            if (quote == std::string_view::npos || quote + 1 == text.size())
                return FieldEnd::kTextEnded;
            field.append(text.substr(pos, quote - pos));
            pos = quote + 1;
            if (text[pos] != '"') break;
            field += '"';
            ++pos;
        }
    }
    std::size_t end = pos;
    while (end < text.size() && text[end] != ',' && text[end] != '\n') ++end;
    if (end == text.size()) return FieldEnd::kTextEnded;
    const bool line_break = text[end] == '\n';
    const std::size_t stop = line_break && end > pos && text[end - 1] == '\r' ? end - 1 : end;
    field.append(text.substr(pos, stop - pos));
    pos = end + 1;
    return line_break ? FieldEnd::kLineBreak : FieldEnd::kComma;
}

// Moves `pos` past the line break that ends the current record; false when the text ends first.
bool SkipRecord(std::string_view text, std::size_t& pos, std::string& scratch) {
    const char* const from = text.data() + pos;
    const std::size_t left = text.size() - pos;
    const void* line_break = std::memchr(from, '\n', left);
    if (line_break == nullptr) return false;
    const std::size_t line = static_cast<const char*>(line_break) - from;
    if (std::memchr(from, '"', line) == nullptr) {  // the usual case: no quoted line breaks
        pos += line + 1;
        return true;
    }
    for (;;) {
        switch (ReadField(text, pos, scratch)) {
            case FieldEnd::kComma:
                continue;
            case FieldEnd::kLineBreak:
                return true;
            case FieldEnd::kTextEnded:
                return false;
        }
    }
}

template <typename Int>
bool ReadWholeInt(std::string_view text, Int& value) {
    const char* const last = text.data() + text.size();
    const auto result = std::from_chars(text.data(), last, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == last;
}

// The outcome the last five fields of a record tell (shot, attempt, run_length, result, boost).
template <typename Field>
bool ReadOutcome(const std::array<Field, 5>& fields, JournalOutcome& outcome) {
    std::int64_t shot = 0;
    if (!ReadWholeInt(fields[0], shot) || shot < 1 ||
        shot > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
        return false;
    outcome.shot_index = static_cast<std::int32_t>(shot - 1);
    if (!ReadWholeInt(fields[1], outcome.attempt) || outcome.attempt < 1) return false;
    if (!ReadWholeInt(fields[2], outcome.run_length)) return false;
    const std::string_view result = fields[3];
    if (result != "goal" && result != "miss") return false;
    outcome.goal = result == "goal";
    return true;  // the boost plays no part in the trends
}

// The pack's name without the mark AppendCsvField may have put before it.
std::string_view PackName(std::string_view field) {
    if (!field.empty() && field.front() == kTextMark) field.remove_prefix(1);
    return field;
}

// Two decimal digits at `at`, or -1.
int TwoDigits(std::string_view text, std::size_t at) {
    const char tens = text[at];
    const char ones = text[at + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
    return (tens - '0') * 10 + (ones - '0');
}

// The journal's own form of a time, 2026-12-14T09:30:05Z, and nothing else.
bool ReadUtcTime(std::string_view text, std::int64_t& time_utc) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return false;
    const int century = TwoDigits(text, 0);
    const int year = TwoDigits(text, 2);
    const int month = TwoDigits(text, 5);
    const int day = TwoDigits(text, 8);
    const int hour = TwoDigits(text, 11);
    const int minute = TwoDigits(text, 14);
    const int second = TwoDigits(text, 17);
    if (century < 0 || year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return false;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{century * 100 + year},
                              std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return false;
    time_utc =
        sys_days{date}.time_since_epoch().count() * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

// Splits one line without quotes at its commas; false when it has other than seven fields.
bool SplitPlainRecord(std::string_view line, std::array<std::string_view, 7>& fields) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t count = 0;
    for (;;) {
        const std::size_t comma = line.find(',');
        if (count == fields.size()) return false;
        fields[count++] = line.substr(0, comma);
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return count == fields.size();
}

// The entry a record's seven fields tell; false when they tell no outcome.
bool ReadEntry(const std::array<std::string_view, 7>& fields, JournalEntry& entry) {
    entry.pack = PackName(fields[1]);
    entry.boost = fields[6];
    return ReadUtcTime(fields[0], entry.time_utc) &&
           ReadOutcome(std::array{fields[2], fields[3], fields[4], fields[5], fields[6]},
                       entry.outcome);
}

// A record with quotes, field by field as ReadJournalOutcomes reads it; moves `pos` past it.
// False when the text ends inside it.
bool ReadQuotedRecord(std::string_view text, std::size_t& pos, std::array<std::string, 8>& fields,
                      std::size_t& count) {
    count = 0;
    for (;;) {
        const FieldEnd end = ReadField(text, pos, fields[count < 7 ? count : 7]);
        ++count;
        if (end == FieldEnd::kTextEnded) return false;
        if (end == FieldEnd::kLineBreak) return true;
    }
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
    const bool quoted = NeedsQuotes(field);
    if (quoted) out += '"';
    if (!field.empty() && kFormulaStarts.find(field.front()) != std::string_view::npos)
        out += kTextMark;
    if (quoted) {
        for (const char c : field) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    } else {
        out.append(field);
    }
}

void AppendUtcTime(std::string& out, std::int64_t time_utc) {
    using namespace std::chrono;
    const sys_seconds time{seconds{time_utc}};
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    AppendPadded(out, static_cast<int>(date.year()), 4);
    out += '-';
    AppendPadded(out, static_cast<int>(static_cast<unsigned>(date.month())), 2);
    out += '-';
    AppendPadded(out, static_cast<int>(static_cast<unsigned>(date.day())), 2);
    out += 'T';
    AppendPadded(out, static_cast<int>(clock.hours().count()), 2);
    out += ':';
    AppendPadded(out, static_cast<int>(clock.minutes().count()), 2);
    out += ':';
    AppendPadded(out, static_cast<int>(clock.seconds().count()), 2);
    out += 'Z';
}

void AppendJournalRecord(std::string& out, const JournalRecord& record) {
    AppendUtcTime(out, record.time_utc);
    out += ',';
    AppendCsvField(out, record.pack);
    out += ',';
    AppendInt(out, ShotNumber(record.shot_index));
    out += ',';
    AppendInt(out, record.attempt);
    out += ',';
    AppendInt(out, record.run_length);
    out += record.goal ? ",goal," : ",miss,";
    AppendFixed6(out, record.boost);
    out += "\r\n";
}

std::size_t ReadJournalOutcomes(std::string_view text, std::string_view pack,
                                const std::function<void(const JournalOutcome&)>& take) {
    std::string time;
    std::string name;
    std::array<std::string, 5> rest;
    std::size_t done = 0;  // the end of the last complete record
    for (;;) {
        std::size_t pos = done;
        FieldEnd end = ReadField(text, pos, time);
        if (end == FieldEnd::kComma) end = ReadField(text, pos, name);
        if (end == FieldEnd::kTextEnded) return done;
        if (end == FieldEnd::kComma && PackName(name) != pack) {
            if (!SkipRecord(text, pos, name)) return done;
            done = pos;
            continue;
        }
        std::size_t count = 0;  // fields read after the pack's
        while (end == FieldEnd::kComma) {
            end = ReadField(text, pos, count < rest.size() ? rest[count] : name);
            ++count;
        }
        if (end == FieldEnd::kTextEnded) return done;
        done = pos;
        JournalOutcome outcome;
        if (count == rest.size() && ReadOutcome(rest, outcome)) take(outcome);
    }
}

std::size_t ReadJournalEntries(std::string_view text,
                               const std::function<void(const JournalEntry&)>& take) {
    std::array<std::string_view, 7> plain;
    std::array<std::string, 8> quoted;
    std::size_t done = 0;  // the end of the last complete record
    while (done < text.size()) {
        const char* const from = text.data() + done;
        const void* line_break = std::memchr(from, '\n', text.size() - done);
        if (line_break == nullptr) return done;
        const std::size_t line =
            static_cast<std::size_t>(static_cast<const char*>(line_break) - from);
        JournalEntry entry;
        bool whole = false;
        if (std::memchr(from, '"', line) == nullptr) {
            done += line + 1;
            whole = SplitPlainRecord({from, line}, plain) && ReadEntry(plain, entry);
        } else {
            std::size_t pos = done;
            std::size_t count = 0;
            if (!ReadQuotedRecord(text, pos, quoted, count)) return done;
            done = pos;
            whole = count == 7 && ReadEntry({quoted[0], quoted[1], quoted[2], quoted[3], quoted[4],
                                             quoted[5], quoted[6]},
                                            entry);
        }
        if (whole) take(entry);
    }
    return done;
}

std::size_t SkipJournalRecords(std::string_view text) {
    std::string scratch;
    std::size_t done = 0;
    for (std::size_t pos = 0; pos < text.size() && SkipRecord(text, pos, scratch);) done = pos;
    return done;
}

std::string_view CloseTornRecord(std::string_view torn) {
    // ReadField's view of the text: a quote opens a field only at its start, and a quote after
    // a closing one is a doubled quote.
    enum class At { kFieldStart, kUnquoted, kQuoted, kAfterQuote } at = At::kFieldStart;
    for (const char c : torn) {
        const bool separator = c == ',' || c == '\n';
        switch (at) {
            case At::kFieldStart:
                at = c == '"' ? At::kQuoted : separator ? At::kFieldStart : At::kUnquoted;
                break;
            case At::kUnquoted:
                if (separator) at = At::kFieldStart;
                break;
            case At::kQuoted:
                if (c == '"') at = At::kAfterQuote;
                break;
            case At::kAfterQuote:
                at = c == '"' ? At::kQuoted : separator ? At::kFieldStart : At::kUnquoted;
                break;
        }
    }
    // Seven more fields put the record beyond any outcome's seven, so that it never reads as
    // one, whatever its last field was cut down to. Only a record cut between its CR and LF,
    // whole but for the LF, gets that LF alone: a CR must be followed by it.
    if (at == At::kQuoted) return "\",,,,,,,\r\n";
    return !torn.empty() && torn.back() == '\r' ? "\n" : ",,,,,,,\r\n";
}
