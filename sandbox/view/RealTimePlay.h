#pragma once
// The training game in real time, as the window plays it: the virtual clock follows the wall
// clock, timers run at their real delays, and while a car exists the game calls its input
// function 120 times a second with boost as the player holds it.
#include <chrono>
#include <cstdint>

namespace sandbox {

class Host;

class RealTimePlay {
public:
    explicit RealTimePlay(Host& host);  // wall time 0 is the clock's time now

    void SetBoostHeld(bool held) { boost_held_ = held; }
    bool boost_held() const { return boost_held_; }

    // Wall time `elapsed` (since wall time 0) has passed: the clock catches up, running each
    // input tick and each timer that falls due at its own time, in time order. When a script
    // line moved the clock meanwhile (sim_wait, sim_boost), real time goes on from there.
    void CatchUp(std::chrono::microseconds elapsed);

private:
    Host& host_;
    std::int64_t wall_offset_;  // the clock's time at wall time 0
    std::int64_t tick_start_;   // input ticks are spaced on this time of the clock
    long long ticks_run_ = 0;   // since tick_start_
    std::int64_t reached_;      // where the last catch-up left the clock
    bool boost_held_ = false;
};

}  // namespace sandbox
