// Runs of attempts on the current shot: the attempt start and the boost counter (the outcome:
// plugin/Outcome.cpp).
#include <bit>
#include <cstdint>

#include "Halvaren.h"
#include "stats/ShotRules.h"
#include "text/TextBuilder.h"

namespace {

// Boost counted for each vehicle-input tick with boost held; summed in double precision.
constexpr double kBoostPerInputEvent = 0.277777775;
static_assert(std::bit_cast<std::uint64_t>(kBoostPerInputEvent) == 0x3FD1C71C6ECB8FB6);

}  // namespace

void Halvaren::OnTrainingShotAttempt() {
    if (!plugin_enabled || !game_wrapper->IsInCustomTraining()) return;
    ShotStats& stats = session_table[current_shot];
    const AttemptStart start = StartAttempt(stats, max_attempts);
    if (start == AttemptStart::kForcedRestart) {
        writer_door.Log(
            "Max attempts exceeded/Stuck counter. Forced Reset. Starting Attempt 1 of new run.");
    } else {
        if (start == AttemptStart::kLongestRunSoFar) {
            writer_door.Log((TextBuilder() << "New Lifetime Best Run Length (Attempts) set to: "
                                           << stats.attempts << " upon shot start.")
                                .str());
        }
        writer_door.Log((TextBuilder() << "Shot attempt " << stats.attempts
                                       << " started (Immediate Increment). Boost counter "
                                          "reset to 0.0.")
                            .str());
    }
    current_boost = 0.0f;
    session_summary.NoteAttemptStarted();
    FiguresChanged();
}

// Runs for every input tick of every car: it must neither allocate nor log.
void Halvaren::OnVehicleInput(std::string) {
    if (!plugin_enabled || !game_wrapper->IsInCustomTraining()) return;
    const auto record = session_table.find(current_shot);
    if (record == session_table.end() || record->second.attempts > max_attempts) return;
    CarWrapper car = game_wrapper->GetLocalCar();
    if (car.IsNull()) return;
    if ((car.GetInput().flags & ControllerInput::kHoldingBoost) == 0) return;
    current_boost = static_cast<float>(static_cast<double>(current_boost) + kBoostPerInputEvent);
}
