// The training game, as the sim_ commands drive it.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "sandbox/host/GameFunctions.h"
#include "sandbox/host/Host.h"
#include "sandbox/program/ScriptCommands.h"
#include "sandbox/program/ScriptWords.h"

namespace sandbox {

namespace {

// At 120 ticks a second, this bounds the loop in HoldControls to 432000 passes.
constexpr double kLongestHold = 3600.0;  // seconds of input ticks one line may ask for
constexpr double kLongestWait = 1e9;     // seconds one sim_wait may pass
// Far more shots than any pack holds; the plugin keeps a record for each shot of a pack.
constexpr int kMostShots = 10000;

// `what` names the argument in the message. On failure `value` keeps what it held, so a caller's
// default survives.
bool ReadInt(const std::string& word, const char* what, int& value, std::string& error) {
    std::optional<int> parsed = ParseIntWord(word);
    if (!parsed) {
        error = std::string(what) + " must be a whole number, not \"" + word + "\"";
        return false;
    }
    value = *parsed;
    return true;
}

// Both ends of the range are accepted. The cast to long makes the message read 3600 instead of
// 3600.000000.
bool ReadSeconds(const std::string& word, double longest, double& seconds, std::string& error) {
    std::optional<double> parsed = ParseNumberWord(word);
    if (!parsed || *parsed < 0.0 || *parsed > longest) {
        error = "SECONDS must be a number from 0 to " + std::to_string(static_cast<long>(longest)) +
                ", not \"" + word + "\"";
        return false;
    }
    seconds = *parsed;
    return true;
}

// Guards the commands that need a game state; a false return has already put the reason in
// `error`.
bool RequireTraining(Host& host, std::string& error) {
    if (host.game().has_game_state()) return true;
    error = "not in custom training (start it with sim_training)";
    return false;
}

// words[0] is the command's name, so the pack is words[1]. Every check comes before the game is
// touched, so a refused line leaves the current training as it was. A count of 0 shots is
// accepted, and ROUND is passed on without a range check.
bool EnterTraining(Host& host, const Words& words, std::string& error) {
    int shots = 0;
    int round = 0;
    if (!ReadInt(words[2], "SHOTS", shots, error)) return false;
    if (words.size() > 3 && !ReadInt(words[3], "ROUND", round, error)) return false;
    if (shots < 0) {
        error = "SHOTS must not be negative";
        return false;
    }
    if (shots > kMostShots) {
        error = "SHOTS must be at most " + std::to_string(kMostShots);
        return false;
    }
    // The new pack is in place before the play test starts, so whatever reacts to that call finds
    // the new state.
    host.game().EnterTraining(words[1], shots, round);
    CallGameFunction(host, game_function::kStartPlayTest);
    return true;
}

bool PlayTest(Host& host, const Words&, std::string& error) {
    if (!RequireTraining(host, error)) return false;
    CallGameFunction(host, game_function::kStartPlayTest);
    return true;
}

bool Leave(Host& host, const Words&, std::string&) {
    host.game().Leave();
    return true;
}

// The table needs plain function pointers, so the game function is chosen at compile time. A
// string literal cannot be a template argument, but the address of a named constant pointer can;
// it is dereferenced when the command runs.
template <const char* const* name>
bool Raise(Host& host, const Words&, std::string&) {
    CallGameFunction(host, *name);
    return true;
}

// The playlist reports the index as the player stepped to it; the game's own round wraps.
void NavigateTo(Host& host, int index) {
    // The index goes in the first of four 32-bit integers, and the rest stay zero.
    alignas(8) std::int32_t params[4] = {index, 0, 0, 0};
    // The round change is handed over as a callback, leaving it to CallGameFunction when to run
    // it. Both places get the same unwrapped index.
    CallGameFunction(host, game_function::kSetPlaylistIndex, params,
                     [&] { host.game().MoveRoundTo(index); });
}

// Unlike sim_next and sim_prev, this needs no current round, so it does not ask for training.
bool Index(Host& host, const Words& words, std::string& error) {
    int index = 0;
    if (!ReadInt(words[1], "N", index, error)) return false;
    NavigateTo(host, index);
    return true;
}

// The sum is not wrapped here: sim_prev at round 0 reports index -1. The training check comes
// first because the current round is read from the game state.
template <int step>
bool Step(Host& host, const Words&, std::string& error) {
    if (!RequireTraining(host, error)) return false;
    NavigateTo(host, host.game().game_state().round + step);
    return true;
}

// The clock moves on before each tick, running the timers that fall due; a timer may reset the
// shot meanwhile, so the car takes the controls again at each tick.
void HoldControls(Host& host, double seconds, bool boost) {
    // Rounded to the nearest tick: 0.5 seconds gives 60 ticks, while 0.004 gives 0.48 and so none.
    long long ticks = std::llround(seconds * kInputTicksPerSecond);
    std::int64_t start = host.timers().now();
    for (long long tick = 1; tick <= ticks; ++tick) {
        // The time comes from the start and the tick's number, not from the previous tick, so
        // rounding cannot add up over a long hold.
        host.timers().AdvanceTo(InputTickTime(start, tick));
        RunInputTick(host, DrivingControls(boost));
    }
    // Empty controls release the car, also when the hold was too short for a single tick.
    host.game().SetControls({});
}

template <bool boost>
bool Hold(Host& host, const Words& words, std::string& error) {
    double seconds = 0.0;
    if (!ReadSeconds(words[1], kLongestHold, seconds, error)) return false;
    HoldControls(host, seconds, boost);
    return true;
}

// The clock goes to the target in one call and no input ticks run, unlike in Hold. Timers that
// fall due on the way still run.
bool Wait(Host& host, const Words& words, std::string& error) {
    double seconds = 0.0;
    if (!ReadSeconds(words[1], kLongestWait, seconds, error)) return false;
    host.timers().AdvanceTo(host.timers().now() + TimerQueue::DelayMicroseconds(seconds));
    return true;
}

template <bool present>
bool Car(Host& host, const Words&, std::string& error) {
    if (!RequireTraining(host, error)) return false;
    host.game().SetCarPresent(present);
    return true;
}

// Raise needs the address of an object with a fixed place in memory, which these constants provide
// for the names in game_function.
constexpr const char* kGoal = game_function::kGoalScored;
constexpr const char* kExplode = game_function::kBallExploded;
constexpr const char* kReset = game_function::kResetShot;
constexpr const char* kAttempt = game_function::kShotAttempt;

// The two numbers are the least and most arguments, not counting the command's name. Host::Run
// checks them before calling the function, which is why the functions above index `words` without
// looking at its size, except for the optional ROUND. When a signature changes, its usage text and
// both numbers must change with it.
constexpr ScriptCommand kGameCommands[] = {
    {"sim_training", "PACK SHOTS [ROUND]", 2, 3, EnterTraining,
     "enter custom training with a pack at shot ROUND (default 0; the game may report any "
     "round); starts a play test"},
    {"sim_playtest", "", 0, 0, PlayTest, "start a play test of the current pack again"},
    {"sim_leave", "", 0, 0, Leave, "leave custom training"},
    {"sim_attempt", "", 0, 0, Raise<&kAttempt>, "the player starts a shot attempt"},
    {"sim_boost", "SECONDS", 1, 1, Hold<true>, "hold boost for SECONDS (input ticks at 120/s)"},
    {"sim_drive", "SECONDS", 1, 1, Hold<false>, "drive without boost for SECONDS"},
    {"sim_goal", "", 0, 0, Raise<&kGoal>, "a goal is scored"},
    {"sim_explode", "", 0, 0, Raise<&kExplode>, "the ball explodes"},
    {"sim_reset", "", 0, 0, Raise<&kReset>, "the player resets the shot"},
    {"sim_index", "N", 1, 1, Index, "the playlist reports index N (wrapped by the game)"},
    {"sim_next", "", 0, 0, Step<1>, "step to the next shot of the playlist"},
    {"sim_prev", "", 0, 0, Step<-1>, "step to the previous shot of the playlist"},
    {"sim_nocar", "", 0, 0, Car<false>, "remove the local car"},
    {"sim_car", "", 0, 0, Car<true>, "restore the local car"},
    {"sim_wait", "SECONDS", 1, 1, Wait, "let time pass; timers that fall due run"},
};

}  // namespace

// The span refers to a constant array that lasts as long as the program, so callers may keep
// pointers into it.
std::span<const ScriptCommand> GameCommands() {
    return kGameCommands;
}

}  // namespace sandbox
