// The boost counter's cost per vehicle-input event, beside the cost of the host queries it makes
// (in custom training? the local car, its controls) made alone through the same host, on a
// 50-shot pack with boost held. The host is the sandbox's, with the plugin's code linked in.
//
//   vehicle_input_bench
//
// Each benchmark runs 15 times and reports the mean, median and spread of the runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "Halvaren.h"
#include "bench/BenchFolder.h"
#include "sandbox/host/Host.h"
#include "sandbox/program/ScriptLine.h"
#include "tests/support/PluginInternals.h"

extern "C" std::uintptr_t getPlugin();
extern "C" void deleteMe();
extern "C" const PluginDescriptor exports;

namespace {

// The sandbox host with the plugin loaded, enabled, in attempt 1 of the last shot of a 50-shot
// pack, with the player holding boost. Output is dropped.
class HeldBoostSession {
public:
    HeldBoostSession() {
        std::string error;
        host_ = std::make_unique<sandbox::Host>(
            home_.path(), sandbox::PluginModule::InProcess({&getPlugin, &deleteMe, &exports}),
            [](const std::string&) {}, [](const std::string&) {});
        sandbox::ConnectPluginLines(*host_);
        if (!host_->StartUp(error)) throw std::runtime_error(error);
        for (const char* line :
             {"hv_plugin_enabled 1", "sim_training FiftyShots 50 49", "sim_attempt"}) {
            if (!sandbox::RunScriptLine(*host_, line, error)) throw std::runtime_error(error);
        }
        ControllerInput input;
        input.Throttle = 1.0f;
        input.flags = ControllerInput::kHoldingBoost | ControllerInput::kActivateBoost;
        host_->game().SetControls(input);
    }
    ~HeldBoostSession() {
        std::string error;
        host_->ShutDown(error);
        host_.reset();
    }

    Halvaren& plugin() { return static_cast<Halvaren&>(*host_->plugin()); }

private:
    BenchFolder home_{"halvaren-bench-"};
    std::unique_ptr<sandbox::Host> host_;
};

void BM_OnVehicleInputBoostHeld(benchmark::State& state) {
    HeldBoostSession session;
    Halvaren& plugin = session.plugin();
    for (auto _ : state) {
        // The handler ignores the event name; an empty one keeps its making out of the figure.
        plugin.OnVehicleInput(std::string());
        benchmark::DoNotOptimize(Internals(plugin).current_boost);
    }
    if (Internals(plugin).current_boost <= 0.0f) state.SkipWithError("no boost was counted");
}

// What OnVehicleInput asks the host for, and nothing else.
void BM_HostQueriesAlone(benchmark::State& state) {
    HeldBoostSession session;
    GameWrapper& game = *session.plugin().game_wrapper;
    for (auto _ : state) {
        bool in_training = game.IsInCustomTraining();
        benchmark::DoNotOptimize(in_training);
        CarWrapper car = game.GetLocalCar();
        if (!car.IsNull()) {
            ControllerInput input = car.GetInput();
            benchmark::DoNotOptimize(input);
        }
    }
}

BENCHMARK(BM_OnVehicleInputBoostHeld)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_HostQueriesAlone)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
