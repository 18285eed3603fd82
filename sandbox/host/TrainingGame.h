#pragma once
// The game's side of custom training: the game state (server and training editor in one
// object), the local car and its controls. Plugins see these objects only through the
// addresses the host hands out.
#include <cstdint>
#include <string>

#include "sdk/GameObjects.h"

namespace sandbox {

class GameStateObject final : public GameObjectBackend {
public:
    int GetRoundNum() override { return round; }
    int GetTotalRounds() override { return total_rounds; }
    std::string GetTrainingFileName() override { return pack; }
    ControllerInput GetInput() override { return {}; }  // not a car

    std::string pack;
    int total_rounds = 0;
    int round = 0;
};

class CarObject final : public GameObjectBackend {
public:
    int GetRoundNum() override { return 0; }  // not a server
    int GetTotalRounds() override { return 0; }
    std::string GetTrainingFileName() override { return {}; }
    ControllerInput GetInput() override { return input; }

    ControllerInput input;
};

class TrainingGame {
public:
    // Enters custom training with a pack, at shot `round`, with a car.
    void EnterTraining(std::string pack, int total_rounds, int round);
    void Leave();  // back to the menu: no game state, no car, not in training

    bool in_training() const { return in_training_; }
    bool has_game_state() const { return has_game_state_; }
    std::uintptr_t game_state_address();  // 0 when there is no game state
    std::uintptr_t car_address();         // 0 when there is no local car
    GameStateObject& game_state() { return game_state_; }

    void SetCarPresent(bool present) { has_car_ = present; }
    void SetControls(ControllerInput input) { car_.input = input; }
    // The game's own round after the playlist reports `index`: wrapped into the pack.
    void MoveRoundTo(int index);

private:
    bool in_training_ = false;
    bool has_game_state_ = false;
    bool has_car_ = false;
    GameStateObject game_state_;
    CarObject car_;
};

}  // namespace sandbox
