/*
 * Holds the game state and the car as members throughout, while flags decide whether their
 * addresses or 0 are given out.
 */
#include "sandbox/host/TrainingGame.h"

namespace sandbox {

void TrainingGame::EnterTraining(std::string pack, int total_rounds, int round) {
    in_training_ = true;
    has_game_state_ = true;
    has_car_ = true;
    game_state_.pack = std::move(pack);
    game_state_.total_rounds = total_rounds;
    game_state_.round = round;
    // Controls held in an earlier session do not carry over.
    car_.input = {};
}

void TrainingGame::Leave() {
    in_training_ = false;
    has_game_state_ = false;
    has_car_ = false;
    car_.input = {};
}

// The address must be that of the GameObjectBackend, which is what a handle converts back to.
std::uintptr_t TrainingGame::game_state_address() {
    if (!has_game_state_) return 0;
    return reinterpret_cast<std::uintptr_t>(static_cast<GameObjectBackend*>(&game_state_));
}

std::uintptr_t TrainingGame::car_address() {
    if (!has_car_) return 0;
    return reinterpret_cast<std::uintptr_t>(static_cast<GameObjectBackend*>(&car_));
}

void TrainingGame::MoveRoundTo(int index) {
    int total = game_state_.total_rounds;
    if (!has_game_state_ || total <= 0) return;
    // Adding `total` lifts a negative remainder: with 5 rounds, -1 becomes 4 and 7 becomes 2. The
    // sum can pass the int range, hence long long.
    long long wrapped = ((static_cast<long long>(index) % total) + total) % total;
    game_state_.round = static_cast<int>(wrapped);
}

}  // namespace sandbox
