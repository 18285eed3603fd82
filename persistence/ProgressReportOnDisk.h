#pragma once
// The progress report on disk, HalvarenReport.html beside the stats file: written from the whole
// practice journal and a copy of the bests, and opened in the system's browser. No plugin, host
// or console: each call returns the reason it failed (empty: it did not), for the caller to log.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "ui/ReportAggregation.h"
#include "ui/ReportHtml.h"

inline constexpr std::size_t kReportBlockSize = std::size_t{8} << 20;  // read at a time

// Every outcome of `journal` into `aggregation`, in order, as ReadWholeJournal hands them: the
// header, records that are no outcome and a torn last record are passed over, no journal is no
// practice. The text is read a block at a time, each block split among up to `threads` threads.
// Returns why the journal cannot be read; empty: it could (or there is none).
std::string AggregateJournal(const std::filesystem::path& journal, ReportAggregation& aggregation,
                             std::size_t threads, std::size_t block_size = kReportBlockSize);

// The report's bytes in place of the last ones, from `journal` and `input`.
std::string WriteProgressReportFile(const std::filesystem::path& journal,
                                    const std::filesystem::path& report, const ReportInput& input);

// `report` handed to `open` (which gives the reason it could not open it), once it is a regular
// file that is there.
std::string OpenProgressReportFile(
    const std::filesystem::path& report,
    const std::function<std::string(const std::filesystem::path&)>& open);
