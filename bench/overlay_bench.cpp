// The overlay runs every frame: with all nine lines shown it should cost at most twice what
// formatting the same nine lines with snprintf alone costs. Compare the two medians:
//   overlay_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "Halvaren.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PluginInternals.h"

namespace {

// Takes the place of the game's canvas and drops whatever it is given, so the benchmark times the
// overlay's own work and no drawing.
class NullCanvas : public CanvasBackend {
public:
    void SetColor(unsigned char, unsigned char, unsigned char, unsigned char) override {}
    void SetPosition(Vector2 position) override { benchmark::DoNotOptimize(position); }
    // Handing the text's pointer to DoNotOptimize makes the finished string count as used, though
    // nothing is drawn.
    void DrawString(const std::string& text, float, float) override {
        benchmark::DoNotOptimize(text.data());
    }
};

// The counts divide into figures that need rounding: 5 of 7 attempts is 71.42857 percent, and
// 123.456 boost over 7 attempts is 17.636572.
constexpr ShotStats kPlayedShot = {.attempts = 7,
                                   .successes = 5,
                                   .total_boost = 123.456f,
                                   .success_boost = 87.5f,
                                   .min_boost = 9.722222f,
                                   .lifetime_best_successes = 8,
                                   .lifetime_attempts_at_best = 10,
                                   .lifetime_best_total_boost = 150.25f,
                                   .lifetime_best_success_boost = 101.75f,
                                   .lifetime_best_min_boost = 7.5f};

void BM_RenderOverlayNineLines(benchmark::State& state) {
    // onLoad is not run here, so no settings are read from console variables and the fields the
    // overlay depends on are set by hand below.
    Halvaren plugin;
    plugin.game_wrapper = std::make_shared<FakeGame>();  // in custom training
    Internals(plugin).plugin_enabled = true;
    Internals(plugin).window_open = true;
    Internals(plugin).show_consistency = true;
    Internals(plugin).show_boost = true;
    // Zero-based, so this is the fourth shot; it must be one of the ten filled in below for its
    // record to hold figures.
    Internals(plugin).current_shot = 3;
    Internals(plugin).current_boost = 4.1666665f;
    for (std::int32_t shot = 0; shot < 10; ++shot)
        Internals(plugin).session_table[shot] = kPlayedShot;
    NullCanvas canvas;
    // The wrapper is made anew for each frame, so its cost is part of the measured time.
    for (auto _ : state) plugin.RenderOverlay(CanvasWrapper(&canvas));
}
BENCHMARK(BM_RenderOverlayNineLines);

// The same nine lines, figures already at hand, formatted and nothing else.
void BM_SnprintfNineLines(benchmark::State& state) {
    const ShotStats s = kPlayedShot;
    // Worked out beforehand from kPlayedShot, so no division is timed: 8 of 10 gives 80, 87.5 over
    // 5 successes gives 17.5, and 101.75 over 8 gives 12.71875. Change them together with that
    // record.
    const float figures[] = {71.42857f, 80.0f, 17.636572f, 17.5f, 12.71875f, 9.722222f, 7.5f};
    const float current_boost = 4.1666665f;
    const int shot_number = 4;
    const int max_attempts = 10;
    char line[128];
    for (auto _ : state) {
        benchmark::DoNotOptimize(figures);
        std::snprintf(line, sizeof line, "Current Shot: %d", shot_number);
        // Every line reuses one buffer; without this the compiler could drop a write that the next
        // one replaces.
        benchmark::DoNotOptimize(line);
        std::snprintf(line, sizeof line, "Attempts: %d/%d (Best: %d)", s.attempts, max_attempts,
                      s.lifetime_attempts_at_best);
        benchmark::DoNotOptimize(line);
        std::snprintf(line, sizeof line, "Successes: %d / Best: %d", s.successes,
                      s.lifetime_best_successes);
        benchmark::DoNotOptimize(line);
        std::snprintf(line, sizeof line, "Consistency: %.1f%% (Best: %.1f%%)", figures[0],
                      figures[1]);
        benchmark::DoNotOptimize(line);
        std::snprintf(line, sizeof line, "--- Boost Usage ---");
        benchmark::DoNotOptimize(line);
        std::snprintf(line, sizeof line, "Avg (All): %.1f", figures[2]);
        benchmark::DoNotOptimize(line);
        std::snprintf(line, sizeof line, "Avg (S) / Best (C) Avg: %.1f / %.1f", figures[3],
                      figures[4]);
        benchmark::DoNotOptimize(line);
        std::snprintf(line, sizeof line, "Min (S): %.1f / Best: %.1f", figures[5], figures[6]);
        benchmark::DoNotOptimize(line);
        std::snprintf(line, sizeof line, "Boost Current: %.1f", current_boost);
        benchmark::DoNotOptimize(line);
    }
}
// No repetitions are set on either benchmark, so the medians need the flags given on the command
// line.
BENCHMARK(BM_SnprintfNineLines);

}  // namespace
