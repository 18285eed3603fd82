// The settings page of a 200-shot pack with a 1,000,000-line practice journal behind it, drawn
// in the host's settings window (a frame of its own Dear ImGui context, text log included).
//
// The page must draw in at most 1.5 times the time the page took before the practice guidance
// (the target, "Practise next:", the streaks and "This session:") was added. That page's code is
// gone, so the comparison is side by side between two builds of this benchmark, run in turns in
// one go: this one, and one built from the commit that added it (the page as it was then).
//
//   settings_page_bench
//
// Each benchmark runs 5 times and reports the mean, median and spread of the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "Halvaren.h"
#include "bench/BenchFolder.h"
#include "sandbox/host/SettingsWindow.h"
#include "tests/support/PluginInternals.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 1000000;
constexpr int kShots = 200;
constexpr int kRunLength = 10;
const char* const kPack = "Two Hundred Shots";

// Every line of the pack: runs of ten on each shot in turn, two goals in three, so that every
// shot has hundreds of complete runs and a streak that a miss keeps ending.
fs::path WriteJournal(const fs::path& folder) {
    const fs::path path = folder / "Halvaren.history.csv";
    std::string text(kJournalHeader);
    for (int line = 0; line < kLines; ++line) {
        const std::int32_t shot = (line / kRunLength) % kShots;
        AppendJournalRecord(text, {.time_utc = 1797240605 + line,
                                   .pack = kPack,
                                   .shot_index = shot,
                                   .attempt = line % kRunLength + 1,
                                   .run_length = kRunLength,
                                   .goal = (line + shot) % 3 != 0,
                                   .boost = 8.333331f});
    }
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size())
        throw std::runtime_error("cannot write the journal fixture");
    std::fclose(file);
    return path;
}

// The plugin as a play test of the pack leaves it: every shot in the table, the trends read back
// from the journal, a run in progress on a few shots.
std::unique_ptr<Halvaren> PluginWithPack(const fs::path& journal) {
    auto plugin = std::make_unique<Halvaren>();
    Internals(*plugin).journal_side.SetFile(journal);
    Internals(*plugin).active_pack = kPack;
    for (std::int32_t shot = 0; shot < kShots; ++shot) {
        ShotStats& s = Internals(*plugin).session_table[shot];
        s.attempts = shot % kRunLength;
        s.successes = s.attempts / 2;
        s.total_boost = 25.0f * static_cast<float>(s.attempts);
        s.lifetime_attempts_at_best = kRunLength;
        s.lifetime_best_successes = 8;
        s.lifetime_best_success_boost = 120.0f;
        s.lifetime_best_min_boost = 6.666665f;
    }
    Internals(*plugin).journal_side.LoadTrends();
    Internals(*plugin).target_consistency = 70;  // every line of the guidance shown
    for (std::int32_t shot = 0; shot < kShots; shot += 7)
        Internals(*plugin).session_summary.NoteBestRunImproved(kPack, shot);
    Internals(*plugin).session_summary.AddOutcome(kPack, 0, 1, true, true);
    return plugin;
}

void BM_SettingsPage200ShotsMillionLineJournal(benchmark::State& state) {
    BenchFolder folder("halvaren-page-bench-");
    auto plugin = PluginWithPack(WriteJournal(folder.path()));
    if (Internals(*plugin).journal_side.trends().shots().size() != static_cast<std::size_t>(kShots))
        state.SkipWithError("the journal gave no trends for every shot");
    sandbox::SettingsWindow window;
    window.Show(*plugin);  // the first frame fits the window to the page
    for (auto _ : state) benchmark::DoNotOptimize(window.Show(*plugin).size());
}

BENCHMARK(BM_SettingsPage200ShotsMillionLineJournal)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
