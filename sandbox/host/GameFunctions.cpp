/*
 * Plays the game's part towards the hooks: a function call goes to the host's hook table with the
 * game state's address as caller, and an input tick is one such call.
 */
#include "sandbox/host/GameFunctions.h"

#include <cmath>

#include "sandbox/host/Host.h"

namespace sandbox {

void CallGameFunction(Host& host, const char* name, void* params,
                      const std::function<void()>& body) {
    host.hooks().Raise(name, host.game().game_state_address(), params, body);
}

std::int64_t InputTickTime(std::int64_t start, long long tick) {
    // Rounded from the start each time, so errors don't add up: tick 1 is start + 8333, tick 3
    // start + 25000.
    return start + std::llround(static_cast<double>(tick) * 1e6 / kInputTicksPerSecond);
}

ControllerInput DrivingControls(bool boost) {
    ControllerInput input;
    input.Throttle = 1.0f;
    if (boost) input.flags = ControllerInput::kActivateBoost | ControllerInput::kHoldingBoost;
    return input;
}

void RunInputTick(Host& host, ControllerInput controls) {
    host.game().SetControls(controls);
    CallGameFunction(host, game_function::kSetVehicleInput);
}

}  // namespace sandbox
