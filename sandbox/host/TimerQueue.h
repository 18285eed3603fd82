#pragma once
// The virtual clock, in whole microseconds from 0, and the timers waiting on it.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace sandbox {

class TimerQueue {
public:
    using Callback = std::function<void()>;

    // A delay in seconds as a whole number of microseconds, rounded to the nearest; a negative
    // or NaN delay is no delay, and a huge one is capped far beyond any script's reach.
    static std::int64_t DelayMicroseconds(double seconds);

    std::int64_t now() const { return now_; }
    std::size_t pending() const { return timers_.size(); }

    // Due at now + delay; ties run in the order they were set.
    void Schedule(double seconds, Callback callback);
    // Moves the clock to `time` (never back), running each timer that falls due at its due time,
    // in due-time order; timers set meanwhile run too when they fall due by `time`.
    void AdvanceTo(std::int64_t time);
    void Clear() { timers_.clear(); }

private:
    std::int64_t now_ = 0;
    std::uint64_t next_sequence_ = 0;
    std::map<std::pair<std::int64_t, std::uint64_t>, Callback> timers_;  // (due, sequence)
};

}  // namespace sandbox
