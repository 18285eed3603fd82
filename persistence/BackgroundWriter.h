#pragma once
// The plugin's one background writer: the thread that does the plugin's file work (the stats
// file, the journal, stream files), so that the game thread never waits for the disk.
//
// The game thread posts jobs; they run on the writer's thread one at a time, in the order they
// were posted. A job never touches the console or the plugin's state: what it has to say (log
// lines, results for the plugin's state) is its reply, a callable that the game thread runs when
// it calls Deliver. Replies run in the order their jobs were posted, and game-thread work handed
// to AfterPosted waits behind the replies of every job posted before it, so the game thread sees
// everything in the order it asked for it, however long the disk takes.
//
// Every member but the jobs themselves is called on the game thread. Before Start and after
// Finish there is no thread: a posted job runs at once on the caller, and its reply with it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

class BackgroundWriter {
public:
    using Reply = std::function<void()>;  // runs on the game thread; empty: nothing to say
    using Job = std::function<Reply()>;   // runs on the writer's thread

    BackgroundWriter() = default;
    ~BackgroundWriter();  // waits for the jobs; replies not yet delivered are dropped
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // --- Life ---
    void Start();   // the thread starts; from now on jobs run there
    void Finish();  // waits until every job posted has run, stops the thread, delivers every reply

    // --- Handing work over ---
    void Post(Job job);  // runs after every job posted before it
    // The same, and a job of the same `kind` posted earlier that has not started yet is dropped
    // with its reply: for work whose latest version is all that matters.
    void PostReplacing(std::string_view kind, Job job);
    // Runs `reply` behind the replies of every job posted so far: at once when all are delivered,
    // or when called from a reply being delivered (whose place in the order it takes).
    void AfterPosted(Reply reply);

    // What a job or a reply that throws has to say, on the game thread in its place: its
    // error's message. Without one, the error is raised by the job's reply.
    void SetFailureLine(std::function<void(const std::string&)> line) {
        failure_line_ = std::move(line);
    }

    // --- Taking the replies ---
    void Deliver();        // runs, in order, every reply that is ready, up to a job not done yet
    bool pending() const;  // something handed over is not delivered yet
    bool running() const { return thread_.joinable(); }

private:
    struct Waiting {
        std::uint64_t id;
        std::string kind;  // empty: never replaced
        Job job;
    };
    struct Slot {
        std::uint64_t id;  // 0: game-thread work, ready from the start
        bool done;
        Reply reply;
    };

    void Add(std::string_view kind, Job job, bool replacing);
    void StopThread();  // once every job posted has run
    void Loop();
    static Reply Run(const Job& job);  // a job's reply; a job's exception is raised by its reply
    void RunReply(const Reply& reply) const;  // its failure to `failure_line_`, when set

    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::deque<Waiting> waiting_;  // jobs not started, in order
    std::deque<Slot> slots_;       // replies not delivered, in order
    std::uint64_t next_id_ = 1;
    bool stopping_ = false;
    bool delivering_ = false;  // game thread only: a reply is running
    std::thread thread_;
    std::function<void(const std::string&)> failure_line_;
};
