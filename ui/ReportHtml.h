#pragma once
// The progress report, a page a player opens in any browser: one HTML file with its CSS and its
// charts (SVG) inline, no script and nothing fetched from the network, light and dark, readable
// in print. Built from what the journal and the stats file tell; no host, no file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "stats/ShotStats.h"
#include "ui/ReportAggregation.h"

struct ReportInput {
    const ReportAggregation* journal = nullptr;  // every pack's runs, days and sessions
    const LifetimeStore* store = nullptr;        // the bests of every pack, as the stats file has
    std::int32_t target_percent = 0;             // hv_target_consistency; 0 or less: none
    std::int64_t written_at = 0;                 // seconds since 1970, UTC
};

// For every pack, the newest practice first (then the packs the journal does not name, by
// name): the table of its shots, a chart per shot of each run's consistency over time with the
// target as a line, a calendar of the days practised and the list of its sessions; a contents
// list first. Every text from the game is escaped (HtmlText.h).
// `run_tasks` runs task(i) for every i below count, on threads of the caller's at once if it has
// some; empty: one after another. The packs' sections are built so.
using ReportTaskRunner =
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& task)>;
std::string BuildProgressReport(const ReportInput& input,
                                const ReportTaskRunner& run_tasks = nullptr);
