// The journal's spreadsheet export, beside its plain reference in one run.
//
// Export: data/HalvarenJournal.xlsx written from a journal of 1,000,000 lines over 200 packs
// (read, every outcome a row, the runs, the shots, a chart per pack, the file renamed into
// place), against reading the same file and splitting it into lines (BM_ReadAndSplitLines, as
// journal_bench has it). At most 30 times the reference, and smaller than the journal: the
// counters workbook_bytes and journal_bytes show both. The writer's memory stays flat as the
// journal grows (libxlsxwriter's constant-memory mode): the same export from a journal of a
// quarter of the lines runs first, and the counter peak_rss_growth_mb shows, for each, how far
// the export raises the peak resident memory of a process that does nothing else.
//
//   export_bench
//
// Each benchmark runs 5 times and reports the mean, median and spread of the runs.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Halvaren.h"
#include "bench/BenchFolder.h"
#include "bench/BenchJournal.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/RecordingConsole.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = kBenchJournalLines;

BenchFolder& Folder() {
    static BenchFolder folder("halvaren-export-bench-");
    return folder;
}

// journal_bench's journal of `lines` outcomes, as a new journal starts: with a byte-order mark.
const fs::path& Journal(int lines) {
    static std::map<int, fs::path> journals;
    auto [at, added] = journals.try_emplace(lines);
    if (!added) return at->second;
    at->second = Folder().path() / ("journal-" + std::to_string(lines) + ".csv");
    WriteBenchJournal(at->second, lines, kJournalByteOrderMark);
    return at->second;
}

// A plugin object with only what the export uses. With the writer not started, the job runs at
// once on the caller, and its reply with it.
std::unique_ptr<Halvaren> ExportPlugin(const fs::path& journal,
                                       std::shared_ptr<RecordingConsole> console) {
    auto plugin = std::make_unique<Halvaren>();
    plugin->game_wrapper = std::make_shared<FakeGame>();
    plugin->cvar_manager = std::move(console);
    Internals(*plugin).journal_side.SetFile(journal);
    Internals(*plugin).export_side.SetFile(Folder().path() / "HalvarenJournal.xlsx",
                                           "HalvarenJournal.xlsx");
    Internals(*plugin).target_consistency = 70;
    return plugin;
}

bool Exported(const RecordingConsole& console) {
    return !console.lines.empty() &&
           console.lines.back().rfind("Journal exported to spreadsheet", 0) == 0;
}

// A figure of this process's /proc/self/status ("VmRSS", "VmHWM"), in megabytes.
double StatusMegabytes(const char* name) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    double kilobytes = -1;
    char line[256];
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, name, length) == 0 && line[length] == ':')
            kilobytes = std::strtod(line + length + 1, nullptr);
    std::fclose(status);
    return kilobytes / 1024.0;
}

// How far the export raises the resident memory of a process that does nothing else: a child,
// which resets its peak (Linux's clear_refs) after the plugin object is made and before the
// export, and reports the peak's rise through its pipe.
double ExportPeakGrowthMegabytes(const fs::path& journal) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        auto console = std::make_shared<RecordingConsole>();
        auto plugin = ExportPlugin(journal, console);
        const double before = StatusMegabytes("VmRSS");
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);  // the peak, VmHWM, starts again from now
            std::fclose(clear);
        }
        Internals(*plugin).export_side.Write();
        const double growth = Exported(*console) ? StatusMegabytes("VmHWM") - before : -1;
        const ssize_t written = write(pipe_ends[1], &growth, sizeof growth);
        _exit(written == sizeof growth ? 0 : 1);
    }
    close(pipe_ends[1]);
    double growth = -1;
    if (child < 0 || read(pipe_ends[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(pipe_ends[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return growth;
}

void BM_ExportSpreadsheet(benchmark::State& state) {
    Journal(kLines);  // both fixtures made before any export is measured
    const fs::path& journal = Journal(static_cast<int>(state.range(0)));
    auto console = std::make_shared<RecordingConsole>();
    auto plugin = ExportPlugin(journal, console);
    for (auto _ : state) Internals(*plugin).export_side.Write();
    if (!Exported(*console)) {
        state.SkipWithError("no export");
        return;
    }
    state.counters["workbook_bytes"] =
        static_cast<double>(fs::file_size(Internals(*plugin).export_side.file()));
    state.counters["journal_bytes"] = static_cast<double>(fs::file_size(journal));
    state.counters["peak_rss_growth_mb"] = ExportPeakGrowthMegabytes(journal);
}

void BM_ReadAndSplitLines(benchmark::State& state) {
    const fs::path& path = Journal(kLines);
    for (auto _ : state) {
        std::string text;  // a new one each time, as a reader of the file would have
        benchmark::DoNotOptimize(ReadAndSplitLines(path, text).data());
    }
}

BENCHMARK(BM_ExportSpreadsheet)
    ->Arg(kLines / 4)
    ->Arg(kLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadAndSplitLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
