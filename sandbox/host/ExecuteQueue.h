#pragma once
// The callbacks plugins hand to GameWrapper::Execute: taken from any thread, run on the
// sandbox's game thread in the order they came.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace sandbox {

class ExecuteQueue {
public:
    using Callback = std::function<void()>;

    void Add(Callback callback);  // from any thread; dropped once the queue is closed
    // The callbacks queued before the call, in order; those they queue wait for the next round.
    // Returns how many ran. A callback's exception passes on; the callbacks after it stay queued.
    std::size_t RunRound();
    // Rounds until one finds nothing: a callback that queues itself again while a plugin's
    // thread works keeps this going until that work is done.
    void RunUntilEmpty();
    void Close();  // drops every callback queued, and every later one

private:
    std::mutex mutex_;
    std::deque<Callback> queue_;
    bool closed_ = false;
};

}  // namespace sandbox
