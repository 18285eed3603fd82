#pragma once
// The door every kind of file work is handed in place of the plugin object: a job handed to the
// background writer with its reply, and a line logged in order behind the replies still due.
// That is all a kind asks of the writer and the console; what it reads of the plugin besides is
// its own, named in its own header.
//
// While the writer has something to reply, the door keeps exactly one callback queued with the
// host's Execute: it delivers what is done and queues itself again. So a host that runs its
// queued callbacks until none is left (the sandbox between script lines) has everything that
// was handed over delivered by then, and the game thread itself never waits.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "persistence/BackgroundWriter.h"
#include "plugin/CallbackGuard.h"
#include "plugin/WriterJobs.h"
#include "sdk/CVarManagerWrapper.h"
#include "sdk/GameWrapper.h"

class WriterDoor {
public:
    // The host's two handles as the plugin holds them (filled by the host before onLoad), and the
    // guard of the plugin's callbacks. `writer` is only bound here, never used before onLoad.
    WriterDoor(BackgroundWriter& writer, const std::shared_ptr<CVarManagerWrapper>& console,
               const std::shared_ptr<GameWrapper>& game, const CallbackGuard& guard)
        : writer_(writer), console_(console), game_(game), guard_(guard) {}
    WriterDoor(const WriterDoor&) = delete;
    WriterDoor& operator=(const WriterDoor&) = delete;

    void Log(std::string line);  // to the console, behind every reply still due
    // `job(writer side, values)` to the writer, and `reply(what the job returned)` back on the
    // game thread, in order (plugin/WriterJobs.h: a job captures nothing).
    template <typename Values, typename Job, typename Reply>
    void HandOver(Values values, Job job, Reply reply) {
        HandOverJob(BindWriterJob(side_, std::move(values), job, std::move(reply)));
    }
    // The same, in place of a job of that kind that has not started yet (PostReplacing).
    template <typename Values, typename Job, typename Reply>
    void HandOverReplacing(std::string_view kind, Values values, Job job, Reply reply) {
        HandOverJobReplacing(kind, BindWriterJob(side_, std::move(values), job, std::move(reply)));
    }
    // The writer's thread runs: a job handed over now runs there, not at once on the caller.
    bool writer_running() const { return writer_.running(); }

    // For a host that runs the Execute callback by other means (benchmarks): it has run.
    void DeliveryRan() { delivery_queued_ = false; }

private:
    void HandOverJob(BackgroundWriter::Job job);
    void HandOverJobReplacing(std::string_view kind, BackgroundWriter::Job job);
    void KeepDeliveryQueued();  // one Execute callback while replies are due

    BackgroundWriter& writer_;
    const std::shared_ptr<CVarManagerWrapper>& console_;
    const std::shared_ptr<GameWrapper>& game_;
    const CallbackGuard& guard_;
    bool delivery_queued_ = false;  // the Execute callback that delivers replies is queued
    // Reached only by the writer's jobs, as their argument (a job handed over while the writer is
    // not running, the load's, runs at once on the game thread).
    WriterSide side_;
};
