/*
 * Turns a journal entry into the values of one spreadsheet row: its time into a day number, its
 * bytes into text a workbook's XML accepts, its boost into a number or, failing that, text.
 * RefillOutcomeRow does the work and carries the last pack's bytes from call to call, so a stretch
 * of entries from one pack converts the name once; OutcomeRowOf is the same with nothing carried
 * over. Bad input is replaced or kept as text, not reported.
 */
#include "persistence/SpreadsheetCells.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "stats/ShotNumber.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
constexpr std::int64_t kDaysFrom1899To1970 = 25569;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 character at the start of `bytes` and its code point, or 0.
std::size_t Utf8Character(std::string_view bytes, char32_t& code) {
    // Where char is signed, a byte such as 0xC2 would be negative and miss the range tests below.
    // `bytes` must not be empty: its first byte is read at once.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Six bits from each continuation byte: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, UTF-16's surrogates and code points past U+10FFFF are no characters.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

// Characters XML 1.0 cannot hold, even escaped.
bool XmlCanHold(char32_t code) {
    if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
    return code != 0xFFFE && code != 0xFFFF;
}

}  // namespace

double SpreadsheetDateTime(std::int64_t time_utc) {
    // Whole days and the second of the day apart, so that the fraction is exact to the second.
    std::int64_t days = time_utc / kSecondsPerDay;
    std::int64_t second = time_utc % kSecondsPerDay;
    // Division rounds toward zero, so a time before 1970 is moved to the day before: -1 becomes
    // day -1, second 86399.
    if (second < 0) {
        second += kSecondsPerDay;
        --days;
    }
    return static_cast<double>(days + kDaysFrom1899To1970) +
           static_cast<double>(second) / static_cast<double>(kSecondsPerDay);
}

std::string SpreadsheetText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t characters = 0;
    while (!bytes.empty() && characters < kMostCellCharacters) {
        char32_t code = 0;
        const std::size_t length = Utf8Character(bytes, code);
        if (length == 0) {
            text += kReplacement;
            // Only the bad byte goes, so what follows is still read: E2 then 'A' gives U+FFFD and
            // 'A'.
            bytes.remove_prefix(1);
        } else {
            if (XmlCanHold(code))
                text.append(bytes.substr(0, length));
            else
                text += kReplacement;
            bytes.remove_prefix(length);
        }
        ++characters;
    }
    return text;
}

OutcomeRow OutcomeRowOf(const JournalEntry& entry) {
    OutcomeRow row;
    std::string pack_bytes;
    RefillOutcomeRow(entry, row, pack_bytes);
    return row;
}

void RefillOutcomeRow(const JournalEntry& entry, OutcomeRow& row, std::string& pack_bytes) {
    row.time = SpreadsheetDateTime(entry.time_utc);
    // `row` and `pack_bytes` must stay together from call to call: an equal name leaves row.pack
    // as it is.
    if (entry.pack != pack_bytes) {
        row.pack = SpreadsheetText(entry.pack);
        pack_bytes.assign(entry.pack);
    }
    row.shot = ShotNumber(entry.outcome.shot_index);
    row.attempt = entry.outcome.attempt;
    row.run_length = entry.outcome.run_length;
    row.goal = entry.outcome.goal;
    double boost = 0.0;
    const char* const end = entry.boost.data() + entry.boost.size();
    const auto read = std::from_chars(entry.boost.data(), end, boost);
    // The number must take up the whole field, so "12x" stays text; from_chars also reads "inf"
    // and "nan", which a number cell cannot hold.
    if (!entry.boost.empty() && read.ec == std::errc() && read.ptr == end && std::isfinite(boost)) {
        row.boost = boost;
        row.boost_text.clear();
    } else {
        row.boost.reset();
        row.boost_text = SpreadsheetText(entry.boost);
    }
}
