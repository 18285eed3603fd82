#pragma once
// The progress report on disk, HalvarenReport.html beside the stats file: written from the whole
// practice journal and a copy of the bests, and opened in the system's browser. No plugin, host
// or console: each call returns the reason it failed (empty: it did not), for the caller to log.
#include <filesystem>
#include <functional>
#include <string>

#include "ui/ReportHtml.h"

// The report's bytes in place of the last ones, from `journal` and `input`.
std::string WriteProgressReportFile(const std::filesystem::path& journal,
                                    const std::filesystem::path& report, const ReportInput& input);

// `report` handed to `open` (which gives the reason it could not open it), once it is a regular
// file that is there.
std::string OpenProgressReportFile(
    const std::filesystem::path& report,
    const std::function<std::string(const std::filesystem::path&)>& open);
