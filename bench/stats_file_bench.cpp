// The stats file with a lifetime store of 200 packs of 50 shots (10,000 records).
//
// Save: one save after an outcome (one pack's bests changed), from its hand-over to the
// background writer until it is on the disk, against the floor of any save that survives a power
// cut: writing the same bytes to a new file, flushing it to the disk, renaming it over the old
// one and flushing the folder, side by side. The save may take at most 1.5 times that floor.
// Game thread: what the game thread spends on one recorded outcome (the outcome counted, the
// bests, the commit, the save and the journal line handed over) with the writer idle, at most a
// tenth of that floor; the same with the stream files on (their texts handed over too).
// Load: reading and converting that file against a plain reader built from std::stoi / std::stod
// on split strings. The load must be at least 3 times faster than the reference.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Halvaren.h"
#include "bench/BenchFolder.h"
#include "persistence/FileAccess.h"
#include "persistence/StatsText.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/RecordingConsole.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPacks = 200;
constexpr int kShotsPerPack = 50;

// Bests as a player leaves them: counts up to a run of 10, boost amounts of a few hundred.
LifetimeStore PlayedStore() {
    std::mt19937 random(204);
    std::uniform_int_distribution<int> count(0, 10);
    std::uniform_real_distribution<float> boost(0.0f, 400.0f);
    LifetimeStore store;
    for (int pack = 0; pack < kPacks; ++pack) {
        ShotTable& shots = store["Community Pack " + std::to_string(1000 + pack) + " Aerials.Tem"];
        for (int shot = 0; shot < kShotsPerPack; ++shot) {
            ShotStats& stats = shots[shot];
            stats.lifetime_best_successes = count(random);
            stats.lifetime_attempts_at_best = 10;
            stats.lifetime_best_total_boost = boost(random);
            stats.lifetime_best_success_boost = boost(random);
            stats.lifetime_best_min_boost = boost(random) / 10.0f;
        }
    }
    return store;
}

std::unique_ptr<Halvaren> PluginWithStore(const fs::path& stats_file) {
    auto plugin = std::make_unique<Halvaren>();
    plugin->cvar_manager = std::make_shared<SilentConsole>();
    Internals(*plugin).stats_file_side.SetFile(stats_file);
    Internals(*plugin).stats_file_path = stats_file.string();
    Internals(*plugin).lifetime_store = PlayedStore();
    return plugin;
}

// An outcome commits the active pack's table with one best improved.
void RecordOutcome(Halvaren& plugin, int outcome) {
    auto pack = Internals(plugin).lifetime_store.begin();
    std::advance(pack, outcome % kPacks);
    ShotStats& stats = pack->second[outcome % kShotsPerPack];
    stats.lifetime_best_total_boost += 0.25f;
    stats.lifetime_best_successes = (stats.lifetime_best_successes + 1) % 11;
    Internals(plugin).stats_file_side.NoteChanged(pack->first);
}

// The game thread's turns until everything handed to the writer is back.
void WaitForTheWriter(Halvaren& plugin) {
    while (Internals(plugin).writer.pending()) {
        Internals(plugin).writer.Deliver();
        std::this_thread::yield();
    }
}

// A loaded plugin as the host leaves it: its store read from the file, the writer running.
std::unique_ptr<Halvaren> LoadedPlugin(const fs::path& stats_file) {
    auto plugin = PluginWithStore(stats_file);
    plugin->game_wrapper = std::make_shared<FakeGame>();
    Internals(*plugin).stats_file_side.Save();  // the file as the last session left it
    Internals(*plugin).stats_file_side.Load();
    Internals(*plugin).writer.Start();
    return plugin;
}

// The save as the writer runs it, timed on the writer's thread from the moment it takes the save
// up until it is done: the writer is held while the save is handed over, so that neither the
// hand-over nor the wait for the thread to be scheduled is counted.
void BM_SaveAfterOutcome(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchFolder folder("halvaren-bench-");
    auto plugin = LoadedPlugin(folder.path() / "Halvaren.data");
    int outcome = 0;
    for (auto _ : state) {
        std::promise<void> release;
        Internals(*plugin).writer.Post(
            [held = release.get_future().share()]() -> BackgroundWriter::Reply {
                held.wait();
                return nullptr;
            });
        Clock::time_point start;
        std::promise<Clock::time_point> end;
        Internals(*plugin).writer.Post([&start]() -> BackgroundWriter::Reply {
            start = Clock::now();
            return nullptr;
        });
        RecordOutcome(*plugin, outcome++);
        Internals(*plugin).stats_file_side.Save();
        Internals(*plugin).writer.Post([&end]() -> BackgroundWriter::Reply {
            end.set_value(Clock::now());
            return nullptr;
        });
        release.set_value();
        // Blocked, not polling: a game thread waking again and again would take turns from the
        // writer that a game (which does not wait at all) never takes.
        const Clock::time_point done = end.get_future().get();
        Internals(*plugin).writer.Deliver();
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(
                                                     Internals(*plugin).stats_file_side.file())));
    Internals(*plugin).writer.Finish();
}
BENCHMARK(BM_SaveAfterOutcome)->Unit(benchmark::kMicrosecond)->UseManualTime();

// A goal in the middle of a run on a shot of a 50-shot pack; the host's reset timer and Execute
// callback are taken and not run. Between outcomes the writer finishes, as it does in play
// (outcomes come at least 0.15 s apart), outside the measured time.
// With the stream files on, the game thread also formats the figures and hands them over.
void OutcomesOnGameThread(benchmark::State& state, bool stream_files) {
    BenchFolder folder("halvaren-bench-");
    auto plugin = LoadedPlugin(folder.path() / "Halvaren.data");
    PluginInternals fields = Internals(*plugin);
    fields.journal_side.SetFile(folder.path() / "Halvaren.history.csv");
    fields.Attend(fields.stream_files_side, folder.path());
    fields.stream_files_side.SetFolder(folder.path() / "HalvarenStream");
    fields.stream_files = stream_files;
    fields.plugin_enabled = true;
    fields.active_pack = fields.lifetime_store.begin()->first;
    fields.session_table = fields.lifetime_store.begin()->second;
    int outcome = 0;
    for (auto _ : state) {
        fields.current_shot = outcome % kShotsPerPack;
        fields.session_table[fields.current_shot].attempts = 1 + outcome % 9;
        fields.current_boost = 12.5f;
        plugin->HandleAttempt(true);
        ++outcome;
        state.PauseTiming();
        WaitForTheWriter(*plugin);
        fields.writer_door.DeliveryRan();  // the host ran the Execute callback
        state.ResumeTiming();
    }
    fields.writer.Finish();
}

void BM_OutcomeOnGameThread(benchmark::State& state) {
    OutcomesOnGameThread(state, false);
}
BENCHMARK(BM_OutcomeOnGameThread)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_OutcomeOnGameThreadWithStreamFiles(benchmark::State& state) {
    OutcomesOnGameThread(state, true);
}
BENCHMARK(BM_OutcomeOnGameThreadWithStreamFiles)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The same bytes written to a new file, flushed, renamed over the old one and the folder
// flushed, and nothing else.
void BM_WriteFlushRenameReference(benchmark::State& state) {
    BenchFolder folder("halvaren-bench-");
    const std::string text = SerializePersistentStats(PlayedStore());
    const fs::path target = folder.path() / "Halvaren.data";
    const fs::path temporary = folder.path() / "Halvaren.data.tmp";
    for (auto _ : state) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
        fsync(fileno(file));
        std::fclose(file);
        fs::rename(temporary, target);
        const int directory = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
        fsync(directory);
        close(directory);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_WriteFlushRenameReference)->Unit(benchmark::kMicrosecond);

// For comparison only: what every save would cost if it encoded the whole store again.
void BM_SaveEncodingEverything(benchmark::State& state) {
    BenchFolder folder("halvaren-bench-");
    const LifetimeStore store = PlayedStore();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ReplaceFileContents(folder.path() / "Halvaren.data", SerializePersistentStats(store)));
    }
}
BENCHMARK(BM_SaveEncodingEverything)->Unit(benchmark::kMicrosecond);

void BM_LoadFile(benchmark::State& state) {
    BenchFolder folder("halvaren-bench-");
    auto plugin = PluginWithStore(folder.path() / "Halvaren.data");
    Internals(*plugin).stats_file_side.Save();
    for (auto _ : state) {
        Internals(*plugin).stats_file_side.Load();
        benchmark::DoNotOptimize(Internals(*plugin).lifetime_store.size());
    }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);

// --- The plain reader the load is measured against ---

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

LifetimeStore StoiReader(const std::string& text) {
    LifetimeStore store;
    for (const std::string& segment : Split(text, ';')) {
        const std::vector<std::string> fields = Split(segment, '|');
        if (fields.size() != 7) continue;
        ShotStats stats;
        stats.min_boost = kClearedMinBoost;
        stats.lifetime_best_successes = std::stoi(fields[2]);
        stats.lifetime_attempts_at_best = std::stoi(fields[3]);
        stats.lifetime_best_total_boost = static_cast<float>(std::stod(fields[4]));
        stats.lifetime_best_success_boost = static_cast<float>(std::stod(fields[5]));
        stats.lifetime_best_min_boost = static_cast<float>(std::stod(fields[6]));
        store[fields[0]][std::stoi(fields[1])] = stats;
    }
    return store;
}

void BM_LoadFileStoiReference(benchmark::State& state) {
    BenchFolder folder("halvaren-bench-");
    auto plugin = PluginWithStore(folder.path() / "Halvaren.data");
    Internals(*plugin).stats_file_side.Save();
    for (auto _ : state) {
        std::ifstream in(Internals(*plugin).stats_file_side.file(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        Internals(*plugin).lifetime_store = StoiReader(text);
        benchmark::DoNotOptimize(Internals(*plugin).lifetime_store.size());
    }
}
BENCHMARK(BM_LoadFileStoiReference)->Unit(benchmark::kMicrosecond);

// The conversions alone, without the file.
void BM_DeserializeText(benchmark::State& state) {
    const std::string text = SerializePersistentStats(PlayedStore());
    for (auto _ : state) benchmark::DoNotOptimize(DeserializePersistentStats(text));
}
BENCHMARK(BM_DeserializeText)->Unit(benchmark::kMicrosecond);

void BM_StoiReaderText(benchmark::State& state) {
    const std::string text = SerializePersistentStats(PlayedStore());
    for (auto _ : state) benchmark::DoNotOptimize(StoiReader(text));
}
BENCHMARK(BM_StoiReaderText)->Unit(benchmark::kMicrosecond);

}  // namespace
