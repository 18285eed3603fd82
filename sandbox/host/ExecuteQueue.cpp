#include "sandbox/host/ExecuteQueue.h"

#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

namespace sandbox {

namespace {

// A callback that queues itself again is waiting on another thread: the game thread gives that
// thread the processor between rounds instead of spinning.
constexpr auto kPauseBetweenRounds = std::chrono::microseconds(50);

}  // namespace

void ExecuteQueue::Add(Callback callback) {
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            queue_.push_back(std::move(callback));
            return;
        }
    }
    callback = nullptr;  // what it holds goes outside the lock
}

std::size_t ExecuteQueue::RunRound() {
    std::deque<Callback> round;
    {
        std::lock_guard lock(mutex_);
        round.swap(queue_);
    }
    for (std::size_t next = 0; next < round.size(); ++next) {
        try {
            round[next]();
        } catch (...) {  // the rest of the round runs next time, still first
            std::lock_guard lock(mutex_);
            if (!closed_)
                queue_.insert(queue_.begin(), std::make_move_iterator(round.begin() + next + 1),
                              std::make_move_iterator(round.end()));
            throw;
        }
    }
    return round.size();
}

void ExecuteQueue::RunUntilEmpty() {
    while (RunRound() > 0) std::this_thread::sleep_for(kPauseBetweenRounds);
}

void ExecuteQueue::Close() {
    std::deque<Callback> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
}

}  // namespace sandbox
