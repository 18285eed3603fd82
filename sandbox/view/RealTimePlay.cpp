#include "sandbox/view/RealTimePlay.h"

#include "sandbox/host/GameFunctions.h"
#include "sandbox/host/Host.h"

namespace sandbox {

RealTimePlay::RealTimePlay(Host& host)
    : host_(host),
      wall_offset_(host.timers().now()),
      tick_start_(host.timers().now()),
      reached_(host.timers().now()) {}

void RealTimePlay::CatchUp(std::chrono::microseconds elapsed) {
    TimerQueue& clock = host_.timers();
    // Ticks owed for the time a script line took at once would all run in one burst.
    if (clock.now() != reached_) {
        wall_offset_ += clock.now() - reached_;
        tick_start_ = clock.now();
        ticks_run_ = 0;
    }
    const std::int64_t target = wall_offset_ + elapsed.count();
    for (std::int64_t tick = InputTickTime(tick_start_, ticks_run_ + 1); tick <= target;
         tick = InputTickTime(tick_start_, ticks_run_ + 1)) {
        clock.AdvanceTo(tick);
        ++ticks_run_;
        // Looked at each tick: a timer or the tick before may have taken the car away.
        if (host_.game().car_address() != 0) RunInputTick(host_, DrivingControls(boost_held_));
    }
    clock.AdvanceTo(target);
    reached_ = clock.now();
}

}  // namespace sandbox
