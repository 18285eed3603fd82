// The boost counter's cost per vehicle-input event, beside the cost of the host queries it makes
// (in custom training? the local car, its input) made alone, on a 50-shot pack with boost held.
// Both go through the same host, so the difference is the plugin's own work.
//
//   vehicle_input_bench --benchmark_min_time=0.2
//
// Each benchmark runs 15 times and reports the mean, median and spread of the runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Halvaren.h"

namespace {

// The host, reduced to what the boost counter asks: custom training with a 50-shot pack and a
// car holding boost. One object plays the game state, the training editor and the car.
class HeldBoostGame : public GameWrapper, public GameObjectBackend {
public:
    void HookEvent(std::string, EventCallback) override {}
    void UnhookEvent(std::string) override {}
    void SetTimeout(TimeoutCallback, float) override {}
    void RegisterDrawable(DrawableCallback) override {}
    void UnregisterDrawables() override {}
    bool IsInCustomTraining() override { return true; }
    ServerWrapper GetCurrentGameState() override { return ServerWrapper(address()); }
    CarWrapper GetLocalCar() override { return CarWrapper(address()); }
    std::filesystem::path GetBakkesModPath() override { return {}; }

    int GetRoundNum() override { return 49; }  // the last shot: the deepest look-up
    int GetTotalRounds() override { return 50; }
    std::string GetTrainingFileName() override { return "Fifty Shots"; }
    ControllerInput GetInput() override {
        ControllerInput input;
        input.Throttle = 1.0f;
        input.flags = ControllerInput::kHoldingBoost | ControllerInput::kActivateBoost;
        return input;
    }

protected:
    void HookEventWithCallerPostRaw(std::string, CallerEventCallback) override {}

private:
    std::uintptr_t address() {
        return reinterpret_cast<std::uintptr_t>(static_cast<GameObjectBackend*>(this));
    }
};

class QuietConsole : public CVarManagerWrapper {
public:
    void log(std::string) override {}
    CVarWrapper registerCvar(std::string, std::string, std::string, bool, bool, float, bool, float,
                             bool) override {
        return CVarWrapper();
    }
    CVarWrapper getCvar(std::string) override { return CVarWrapper(); }
    bool registerNotifier(std::string, NotifierCallback, std::string, unsigned char) override {
        return false;
    }
    void executeCommand(std::string, bool) override {}
};

// The plugin in attempt 1 of the pack's last shot, as after a play-test start and a shot attempt.
std::unique_ptr<Halvaren> PluginInAnAttempt(std::shared_ptr<GameWrapper> game) {
    auto plugin = std::make_unique<Halvaren>();
    plugin->cvar_manager = std::make_shared<QuietConsole>();
    plugin->game_wrapper = std::move(game);
    plugin->plugin_enabled = true;
    plugin->InitializeSessionStats();
    plugin->OnTrainingShotAttempt();
    return plugin;
}

void BM_OnVehicleInputBoostHeld(benchmark::State& state) {
    auto plugin = PluginInAnAttempt(std::make_shared<HeldBoostGame>());
    for (auto _ : state) {
        // The handler ignores the event name; an empty one keeps its construction out of the way.
        plugin->OnVehicleInput(std::string());
        benchmark::DoNotOptimize(plugin->current_boost);
    }
    if (plugin->current_boost <= 0.0f) state.SkipWithError("no boost was counted");
}

// What OnVehicleInput asks the host for, and nothing else.
void BM_HostQueriesAlone(benchmark::State& state) {
    std::shared_ptr<GameWrapper> game = std::make_shared<HeldBoostGame>();
    for (auto _ : state) {
        bool in_training = game->IsInCustomTraining();
        benchmark::DoNotOptimize(in_training);
        CarWrapper car = game->GetLocalCar();
        if (!car.IsNull()) {
            ControllerInput input = car.GetInput();
            benchmark::DoNotOptimize(input);
        }
    }
}

BENCHMARK(BM_OnVehicleInputBoostHeld)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_HostQueriesAlone)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
