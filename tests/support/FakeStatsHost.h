#pragma once
// A host reduced to what the statistics code asks, for the states the sandbox cannot reach (in
// training without a game state) and for measuring the plugin alone. One object plays the game
// state, the training editor and the car; nothing here allocates once constructed.
#include <cstdint>
#include <string>

#include "Halvaren.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/PluginOnFakes.h"
#include "tests/support/RecordingConsole.h"

namespace stats_fake {

class Game : public FakeGame, public GameObjectBackend {
public:
    ServerWrapper GetCurrentGameState() override { return ServerWrapper(has_state ? self() : 0); }
    CarWrapper GetLocalCar() override { return CarWrapper(has_car ? self() : 0); }

    int GetRoundNum() override { return round; }
    int GetTotalRounds() override { return shots; }
    std::string GetTrainingFileName() override { return pack; }
    ControllerInput GetInput() override {
        ControllerInput input;
        input.Throttle = 1.0f;
        if (holding_boost) {
            input.flags = ControllerInput::kHoldingBoost | ControllerInput::kActivateBoost;
        }
        return input;
    }

    bool has_state = true;
    bool has_car = true;
    bool holding_boost = true;
    std::string pack = "Fifty Shots";
    int shots = 50;
    int round = 49;  // the last shot: the deepest look-up

private:
    std::uintptr_t self() {
        return reinterpret_cast<std::uintptr_t>(static_cast<GameObjectBackend*>(this));
    }
};

// An enabled plugin on the fake host, not loaded: no hooks, no stats file.
struct Plugin : PluginOnFakes<RecordingConsole, Game> {
    Plugin() { Internals(plugin).plugin_enabled = true; }
};

}  // namespace stats_fake
