#pragma once
// The practice journal as a workbook, HalvarenJournal.xlsx beside the stats file, that Excel and
// LibreOffice Calc open as typed cells in any locale: a sheet of every outcome, one of the
// complete runs, one of the shots with the progress report's figures, and a line chart per pack
// of each run's consistency, per shot. Written through libxlsxwriter in its constant-memory
// mode, row after row as the journal is read, to a temporary file beside it that is then renamed
// into place. No plugin, host or console: the call returns the reason it failed (empty: it did
// not), for the caller to log.
#include <cstdint>
#include <filesystem>
#include <string>

#include "stats/ShotStats.h"

// The rows of one sheet, its header's included: where a sheet of outcomes or runs goes on in
// the next one ("Outcomes 2", ...).
inline constexpr std::uint32_t kRowsPerSheet = 1048576;

struct SpreadsheetInput {
    const LifetimeStore* store = nullptr;  // the bests of every pack, as the stats file has
    std::int32_t target_percent = 0;       // hv_target_consistency; 0 or less: none
    std::uint32_t rows_per_sheet = kRowsPerSheet;
};

std::string WriteJournalSpreadsheet(const std::filesystem::path& journal,
                                    const std::filesystem::path& workbook,
                                    const SpreadsheetInput& input);
