// The practice journal, each figure beside its plain reference in one run.
//
// Append: the plugin's journal step after one outcome (the record made, appended in one write,
// the trends kept up) against opening a file for appending, writing the same line and closing
// it. The step may take at most 1.5 times the reference.
// Trends: building one pack's trends from a journal of 1,000,000 lines over 200 packs against
// reading the same file and splitting it into lines. At most 3 times the reference.
// Progress report: the whole report written from that journal (read, every pack's runs, days and
// sessions, the page, the file replaced), at most the reference itself, and a fraction of the
// journal's size (shown as the counter report_bytes: a point and its tooltip a run). The report
// reads on up to 8 threads, so its time is the wall clock's (Time) and its main thread's (CPU);
// on a machine busy with other work the threads wait their turn and the first grows.
// Two games: an append after another game's append to a journal of 1,000,000 lines, against
// an append alone to it. At most 1.5 times the append alone.
// Play-test start: what the game thread spends on the journal when a play test starts with that
// journal (the read handed to the background writer), at most 1/100 of the same reference.
//
//   journal_bench
//
// Each benchmark runs 5 times and reports the mean, median and spread of the runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "Halvaren.h"
#include "bench/BenchFolder.h"
#include "bench/BenchJournal.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/RecordingConsole.h"

namespace fs = std::filesystem;

namespace {

BenchFolder& Folder() {
    static BenchFolder folder("halvaren-journal-bench-");
    return folder;
}

const fs::path& LargeJournal() {
    static const fs::path journal = [] {
        const fs::path path = Folder().path() / "large.history.csv";
        WriteBenchJournal(path, kBenchJournalLines, {});
        return path;
    }();
    return journal;
}

// A plugin object with only what the journal uses.
std::unique_ptr<Halvaren> JournalPlugin(const fs::path& journal, std::string pack) {
    auto plugin = std::make_unique<Halvaren>();
    plugin->game_wrapper = std::make_shared<FakeGame>();
    Internals(*plugin).journal_side.SetFile(journal);
    Internals(*plugin).active_pack = std::move(pack);
    return plugin;
}

void BM_JournalAppendAfterOutcome(benchmark::State& state) {
    const fs::path journal = Folder().path() / "append.history.csv";
    fs::remove(journal);
    auto plugin = JournalPlugin(journal, "Aerial Basics");
    std::int32_t attempt = 0;
    for (auto _ : state) {
        attempt = attempt % 10 + 1;
        Internals(*plugin).journal_side.Record(attempt % 2 == 0, attempt, 10, 8.333331f);
    }
    if (Internals(*plugin).journal_side.failure_logged()) state.SkipWithError("the journal failed");
}

// Two games on one journal of 1,000,000 lines: this game's append of one record, after the other
// game appended one (outside the measured time), against this game appending alone. At most 1.5
// times the append alone.
void AppendToTheLargeJournal(benchmark::State& state, bool another_game_appends) {
    const fs::path journal = Folder().path() / "shared.history.csv";
    fs::copy_file(LargeJournal(), journal, fs::copy_options::overwrite_existing);
    std::string mine;
    AppendJournalRecord(mine, {1797240605, BenchPackName(1), 0, 1, 10, true, 8.333331f});
    std::string theirs;
    AppendJournalRecord(theirs, {1797240605, BenchPackName(2), 0, 1, 10, false, 8.333331f});
    JournalEnd my_end;
    JournalEnd their_end;
    AppendToJournal(journal, mine, my_end);  // this game knows where the journal ends
    // Only this game's append is timed, by the same clock on both sides: pausing the benchmark's
    // own timers around the other game's append costs more than the difference measured.
    for (auto _ : state) {
        if (another_game_appends) AppendToJournal(journal, theirs, their_end);
        const auto start = std::chrono::steady_clock::now();
        const bool appended = AppendToJournal(journal, mine, my_end).ok();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!appended) state.SkipWithError("append failed");
    }
    fs::remove(journal);
}

void BM_JournalAppendAlone(benchmark::State& state) {
    AppendToTheLargeJournal(state, false);
}

void BM_JournalAppendAfterAnotherGames(benchmark::State& state) {
    AppendToTheLargeJournal(state, true);
}

void BM_OpenWriteClose(benchmark::State& state) {
    const fs::path path = Folder().path() / "reference.csv";
    fs::remove(path);
    const std::string line = "2026-12-14T09:30:05Z,Aerial Basics,1,4,10,goal,8.333331\r\n";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.string().c_str(), "ab");
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

void BM_BuildPackTrends(benchmark::State& state) {
    auto plugin = JournalPlugin(LargeJournal(), BenchPackName(123));
    for (auto _ : state) {
        Internals(*plugin).journal_side.LoadTrends();
        benchmark::DoNotOptimize(Internals(*plugin).journal_side.trends().shots().size());
    }
    if (Internals(*plugin).journal_side.trends().shots().empty()) state.SkipWithError("no trends");
}

// With the writer not started, the job runs at once on the caller, and its reply with it.
void BM_WriteProgressReport(benchmark::State& state) {
    auto plugin = JournalPlugin(LargeJournal(), {});
    auto console = std::make_shared<RecordingConsole>();
    plugin->cvar_manager = console;
    Internals(*plugin).report_side.SetFile(Folder().path() / "HalvarenReport.html",
                                           "HalvarenReport.html");
    Internals(*plugin).target_consistency = 70;
    for (auto _ : state) Internals(*plugin).report_side.Write();
    if (console->lines.empty() || console->lines.back().rfind("Progress report written", 0) != 0)
        state.SkipWithError("no report");
    else
        state.counters["report_bytes"] =
            static_cast<double>(fs::file_size(Internals(*plugin).report_side.file()));
}

// The writer reads the journal and hands the trends back between play-test starts, outside the
// measured time.
void BM_PlayTestStartWithJournal(benchmark::State& state) {
    auto plugin = JournalPlugin(LargeJournal(), BenchPackName(123));
    Internals(*plugin).writer.Start();
    for (auto _ : state) {
        Internals(*plugin).journal_side.LoadTrends();
        state.PauseTiming();
        while (Internals(*plugin).writer.pending()) {
            Internals(*plugin).writer.Deliver();
            std::this_thread::yield();
        }
        Internals(*plugin).writer_door.DeliveryRan();  // the host ran the Execute callback
        state.ResumeTiming();
    }
    Internals(*plugin).writer.Finish();
    if (Internals(*plugin).journal_side.trends().shots().empty()) state.SkipWithError("no trends");
}

void BM_ReadAndSplitLines(benchmark::State& state) {
    const fs::path& path = LargeJournal();
    for (auto _ : state) {
        std::string text;  // a new one each time, as a reader of the file would have
        benchmark::DoNotOptimize(ReadAndSplitLines(path, text).data());
    }
}

BENCHMARK(BM_JournalAppendAfterOutcome)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenWriteClose)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_JournalAppendAlone)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_JournalAppendAfterAnotherGames)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildPackTrends)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteProgressReport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlayTestStartWithJournal)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadAndSplitLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
