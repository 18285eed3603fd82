/*
 * Keeps callbacks in a map ordered by due time, then sequence number, so the next one to run is at
 * the front.
 */
#include "sandbox/host/TimerQueue.h"

#include <cmath>

namespace sandbox {

namespace {

// About 31 years: far past any script, and far from overflowing the clock.
constexpr std::int64_t kLongestDelay = std::int64_t{1} << 50;

}  // namespace

std::int64_t TimerQueue::DelayMicroseconds(double seconds) {
    // Negated so that NaN, which fails the comparison, also returns here.
    if (!(seconds > 0.0)) return 0;
    double microseconds = std::round(seconds * 1e6);
    if (microseconds >= static_cast<double>(kLongestDelay)) return kLongestDelay;
    return static_cast<std::int64_t>(microseconds);
}

void TimerQueue::Schedule(double seconds, Callback callback) {
    timers_.emplace(std::make_pair(now_ + DelayMicroseconds(seconds), next_sequence_++),
                    std::move(callback));
}

void TimerQueue::AdvanceTo(std::int64_t time) {
    while (!timers_.empty() && timers_.begin()->first.first <= time) {
        auto first = timers_.begin();
        // Moved out and erased before the call, since the callback may schedule or clear timers
        // itself; the clock already shows its due time.
        Callback callback = std::move(first->second);
        if (first->first.first > now_) now_ = first->first.first;
        timers_.erase(first);
        callback();
    }
    if (time > now_) now_ = time;
}

}  // namespace sandbox
