#pragma once
// The cells of the journal's spreadsheet, as values a workbook takes: a time as a spreadsheet's
// date-time number, a text that is always valid and never read as a formula, each outcome as its
// row. No file, no workbook: SpreadsheetExportOnDisk.h writes these.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/JournalText.h"

// Days since 1899-12-30 (the spreadsheets' day 0) with the time of day as the fraction: what a
// date-time cell holds. Seconds since 1970, UTC.
double SpreadsheetDateTime(std::int64_t time_utc);

// The longest text a cell holds, in characters.
inline constexpr std::size_t kMostCellCharacters = 32767;

// `bytes` as a cell's text: UTF-8 as it is, each byte that is no part of a valid UTF-8 character,
// and each character a workbook's XML cannot hold (control characters but tab, LF and CR; U+FFFE
// and U+FFFF), becoming U+FFFD; cut at kMostCellCharacters. A text cell is never a formula,
// whatever it starts with, so nothing is put before it.
std::string SpreadsheetText(std::string_view bytes);

// One outcome of the journal as the sheet of outcomes shows it.
struct OutcomeRow {
    double time = 0.0;      // SpreadsheetDateTime
    std::string pack;       // SpreadsheetText of the pack's name, without the journal's mark
    std::int64_t shot = 0;  // as the page shows it, index + 1
    std::int32_t attempt = 0;
    std::int32_t run_length = 0;
    bool goal = false;
    std::optional<double> boost;  // none: the journal's field is not a finite number
    std::string boost_text;       // then its text, as a cell shows it
};

OutcomeRow OutcomeRowOf(const JournalEntry& entry);

// `row` made OutcomeRowOf(entry) again, for a row after row: the pack's text is made anew only
// when the name differs from the row before, whose bytes `pack_bytes` keeps (a journal holds
// long stretches of one pack), and the row's strings keep their room.
void RefillOutcomeRow(const JournalEntry& entry, OutcomeRow& row, std::string& pack_bytes);
