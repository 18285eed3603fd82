/*
 * Runs posted jobs one at a time on a background thread and brings each job's reply back to the
 * thread that calls Deliver. A posted job gets an entry in two queues under one id: the waiting
 * job, which Loop takes, and a slot, which keeps the reply's place until Deliver reaches it. The
 * mutex guards both queues and the stop flag, but jobs and replies run outside it. With no thread
 * running, a job runs inside the posting call instead.
 */
#include "persistence/BackgroundWriter.h"

#include <algorithm>
#include <exception>
#include <utility>

BackgroundWriter::~BackgroundWriter() {
    StopThread();
}

void BackgroundWriter::Start() {
    if (running()) return;
    stopping_ = false;
    thread_ = std::thread([this] { Loop(); });
}

void BackgroundWriter::Finish() {
    StopThread();
    Deliver();
}

// The join returns only after Loop has run every waiting job, so stopping drops no work. Replies
// stay in their slots: Finish delivers them, the destructor does not.
void BackgroundWriter::StopThread() {
    if (!running()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void BackgroundWriter::Post(Job job) {
    Add({}, std::move(job), false);
}

void BackgroundWriter::PostReplacing(std::string_view kind, Job job) {
    Add(kind, std::move(job), true);
}

void BackgroundWriter::Add(std::string_view kind, Job job, bool replacing) {
    if (!running()) {
        AfterPosted(Run(job));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (replacing) {
            // Only a job still waiting can be replaced, as one already taken by Loop has left this
            // queue. The new job goes to the back: with ids 4 (kind "a") and 5 waiting, another
            // "a" leaves 5, 6.
            const auto same = std::find_if(waiting_.begin(), waiting_.end(),
                                           [&](const Waiting& w) { return w.kind == kind; });
            if (same != waiting_.end()) {
                const std::uint64_t dropped = same->id;
                waiting_.erase(same);
                std::erase_if(slots_, [&](const Slot& slot) { return slot.id == dropped; });
            }
        }
        const std::uint64_t id = next_id_++;
        waiting_.push_back({id, replacing ? std::string(kind) : std::string(), std::move(job)});
        slots_.push_back({id, false, nullptr});
    }
    work_.notify_one();
}

void BackgroundWriter::AfterPosted(Reply reply) {
    std::unique_lock lock(mutex_);
    // Replies left from before the thread stopped come first, so this one queues behind them,
    // already done.
    if (!slots_.empty() && !delivering_) {
        slots_.push_back({0, true, std::move(reply)});
        return;
    }
    lock.unlock();
    if (reply) RunReply(reply);
}

void BackgroundWriter::Deliver() {
    for (;;) {
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            // An unfinished front slot ends the delivery, which keeps replies in posting order.
            if (slots_.empty() || !slots_.front().done) return;
            reply = std::move(slots_.front().reply);
            slots_.pop_front();
        }
        if (!reply) continue;
        delivering_ = true;
        try {
            RunReply(reply);
        } catch (...) {
            delivering_ = false;
            throw;
        }
        delivering_ = false;
    }
}

bool BackgroundWriter::pending() const {
    std::lock_guard lock(mutex_);
    return !slots_.empty();
}

void BackgroundWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, and everything posted has run
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        Reply reply = Run(next.job);
        next.job = nullptr;  // what the job holds goes on this thread, not under the lock
        lock.lock();
        const auto slot = std::find_if(slots_.begin(), slots_.end(),
                                       [&](const Slot& s) { return s.id == next.id; });
        if (slot != slots_.end()) {
            slot->done = true;
            slot->reply = std::move(reply);
        }
    }
}

void BackgroundWriter::RunReply(const Reply& reply) const {
    if (!failure_line_) {
        reply();
        return;
    }
    try {
        reply();
    } catch (const std::exception& error) {
        failure_line_(error.what());
    } catch (...) {
        failure_line_("unknown error");
    }
}

BackgroundWriter::Reply BackgroundWriter::Run(const Job& job) {
    try {
        return job();
    } catch (...) {
        // A job's exception becomes its reply, so it surfaces on the delivering thread and does
        // not end the writer's.
        return [error = std::current_exception()] { std::rethrow_exception(error); };
    }
}
