// The background writer on its own: jobs in the order posted, replies and game-thread work
// delivered in that order and never ahead of a job not done, a waiting job replaced by a newer
// one of its kind, Finish waiting for every job, and jobs run at once when there is no thread.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "persistence/BackgroundWriter.h"

namespace {

using Events = std::vector<std::string>;

// Holds the writer inside a job until the test opens it, so that the jobs after it wait.
class Gate {
public:
    BackgroundWriter::Job Job() {
        return [this]() -> BackgroundWriter::Reply {
            entered_.set_value();
            open_.get_future().wait();
            return nullptr;
        };
    }
    void WaitUntilHeld() { entered_.get_future().wait(); }
    void Open() { open_.set_value(); }

private:
    std::promise<void> entered_;
    std::promise<void> open_;
};

// A writer and what its jobs (on the writer's thread) and replies (on this one) record. Jobs
// append under no lock: they run one at a time and the test reads `ran` only after Finish.
struct Recorder {
    BackgroundWriter writer;
    Events ran;        // by the jobs, in the order they ran
    Events delivered;  // by the replies and the game-thread work, in the order delivered

    BackgroundWriter::Job Job(std::string name) {
        return [this, name]() -> BackgroundWriter::Reply {
            ran.push_back(name);
            return [this, name] { delivered.push_back(name); };
        };
    }
    BackgroundWriter::Reply Line(std::string name) {
        return [this, name] { delivered.push_back(name); };
    }
};

// A step the game thread takes: a job posted, one posted replacing others of `kind`, or work
// that waits behind every reply.
struct Step {
    enum Kind { kPost, kReplace, kLine } kind;
    std::string name;
    std::string replaces = {};  // kReplace: the kind
};

struct OrderCase {
    const char* what;
    std::vector<Step> steps;  // all taken while the writer is held by an earlier job
    Events ran;
    Events delivered;
};

TEST(BackgroundWriter, RunsAndDeliversInTheOrderPosted) {
    const OrderCase cases[] = {
        {"jobs in order",
         {{Step::kPost, "a"}, {Step::kPost, "b"}, {Step::kPost, "c"}},
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"game-thread lines wait behind the jobs posted before them",
         {{Step::kPost, "save"},
          {Step::kLine, "completion"},
          {Step::kPost, "journal"},
          {Step::kLine, "next outcome"}},
         {"save", "journal"},
         {"save", "completion", "journal", "next outcome"}},
        {"a waiting job is replaced by a newer one of its kind, which goes last",
         {{Step::kReplace, "stream 1", "stream"},
          {Step::kPost, "save"},
          {Step::kReplace, "stream 2", "stream"}},
         {"save", "stream 2"},
         {"save", "stream 2"}},
        {"other kinds and plain jobs are not replaced",
         {{Step::kReplace, "stream 1", "stream"},
          {Step::kReplace, "other 1", "other"},
          {Step::kPost, "plain"},
          {Step::kReplace, "other 2", "other"}},
         {"stream 1", "plain", "other 2"},
         {"stream 1", "plain", "other 2"}},
        {"a plain job waiting before one of a kind stays (a save behind stream files)",
         {{Step::kPost, "save"},
          {Step::kReplace, "stream 1", "stream"},
          {Step::kReplace, "stream 2", "stream"}},
         {"save", "stream 2"},
         {"save", "stream 2"}},
        {"a replaced job's place in the lines goes with it",
         {{Step::kReplace, "stream 1", "stream"},
          {Step::kLine, "line"},
          {Step::kReplace, "stream 2", "stream"}},
         {"stream 2"},
         {"line", "stream 2"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder recorder;
        Gate gate;
        recorder.writer.Start();
        recorder.writer.Post(gate.Job());
        gate.WaitUntilHeld();
        for (const Step& step : c.steps) {
            if (step.kind == Step::kPost) recorder.writer.Post(recorder.Job(step.name));
            if (step.kind == Step::kReplace)
                recorder.writer.PostReplacing(step.replaces, recorder.Job(step.name));
            if (step.kind == Step::kLine) recorder.writer.AfterPosted(recorder.Line(step.name));
        }
        recorder.writer.Deliver();
        EXPECT_TRUE(recorder.delivered.empty()) << "nothing is done yet";
        EXPECT_TRUE(recorder.writer.pending());
        gate.Open();
        recorder.writer.Finish();
        EXPECT_EQ(recorder.ran, c.ran);
        EXPECT_EQ(recorder.delivered, c.delivered);
        EXPECT_FALSE(recorder.writer.pending());
    }
}

// A job that has started is the disk's already: a newer one of its kind runs after it.
TEST(BackgroundWriter, AStartedJobIsNotReplaced) {
    Recorder recorder;
    Gate gate;
    recorder.writer.Start();
    recorder.writer.PostReplacing("stream", [&]() -> BackgroundWriter::Reply {
        gate.Job()();
        recorder.ran.push_back("stream 1");
        return recorder.Line("stream 1");
    });
    gate.WaitUntilHeld();
    recorder.writer.PostReplacing("stream", recorder.Job("stream 2"));
    gate.Open();
    recorder.writer.Finish();
    EXPECT_EQ(recorder.ran, (Events{"stream 1", "stream 2"}));
    EXPECT_EQ(recorder.delivered, (Events{"stream 1", "stream 2"}));
}

// Deliver hands over what is done and stops at the first job that is not.
TEST(BackgroundWriter, DeliversWhatIsDoneUpToTheFirstJobNotDone) {
    Recorder recorder;
    Gate gate;
    recorder.writer.Start();
    recorder.writer.Post(recorder.Job("first"));
    recorder.writer.AfterPosted(recorder.Line("after first"));
    recorder.writer.Post(gate.Job());
    recorder.writer.AfterPosted(recorder.Line("after the held job"));
    gate.WaitUntilHeld();  // so "first" is done
    recorder.writer.Deliver();
    EXPECT_EQ(recorder.delivered, (Events{"first", "after first"}));
    gate.Open();
    recorder.writer.Finish();
    EXPECT_EQ(recorder.delivered, (Events{"first", "after first", "after the held job"}));
}

// Unload waits for the last save: Finish returns only once every job has run.
TEST(BackgroundWriter, FinishWaitsForEveryJobAndDeliversEveryReply) {
    Recorder recorder;
    recorder.writer.Start();
    for (int i = 0; i < 50; ++i) {
        recorder.writer.Post([&recorder, i]() -> BackgroundWriter::Reply {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            recorder.ran.push_back(std::to_string(i));
            return recorder.Line(std::to_string(i));
        });
    }
    recorder.writer.Finish();
    ASSERT_EQ(recorder.ran.size(), 50u);
    EXPECT_EQ(recorder.ran.back(), "49");
    EXPECT_EQ(recorder.delivered, recorder.ran);
    EXPECT_FALSE(recorder.writer.running());
}

TEST(BackgroundWriter, WithoutAThreadAJobAndItsReplyRunAtOnce) {
    Recorder recorder;
    const std::thread::id game_thread = std::this_thread::get_id();
    std::thread::id ran_on;
    recorder.writer.Post([&]() -> BackgroundWriter::Reply {
        ran_on = std::this_thread::get_id();
        return recorder.Line("before start");
    });
    EXPECT_EQ(ran_on, game_thread);
    EXPECT_EQ(recorder.delivered, Events{"before start"});

    recorder.writer.Start();
    recorder.writer.Post([&]() -> BackgroundWriter::Reply {
        ran_on = std::this_thread::get_id();
        return nullptr;
    });
    recorder.writer.Finish();
    EXPECT_NE(ran_on, game_thread);

    recorder.writer.Post(recorder.Job("after finish"));
    recorder.writer.AfterPosted(recorder.Line("line"));
    EXPECT_EQ(recorder.delivered, (Events{"before start", "after finish", "line"}));
    EXPECT_FALSE(recorder.writer.pending());
}

// A job that throws on the writer's thread raises its error on the game thread, in its place.
TEST(BackgroundWriter, AJobsErrorIsRaisedByItsReply) {
    Recorder recorder;
    recorder.writer.Start();
    recorder.writer.Post([]() -> BackgroundWriter::Reply { throw std::runtime_error("disk"); });
    recorder.writer.AfterPosted(recorder.Line("after"));
    EXPECT_THROW(recorder.writer.Finish(), std::runtime_error);
    recorder.writer.Deliver();
    EXPECT_EQ(recorder.delivered, Events{"after"});
}

// With a failure line, nothing a job or a reply throws leaves the writer: each failure is a line
// in its place, on the game thread, whether the writer runs or not, and the rest goes on.
TEST(BackgroundWriter, AFailureLineTakesEveryErrorInItsPlace) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "before start");
        Recorder recorder;
        recorder.writer.SetFailureLine(
            [&](const std::string& what) { recorder.delivered.push_back("failed: " + what); });
        if (running) recorder.writer.Start();
        recorder.writer.Post(recorder.Job("a"));
        recorder.writer.Post([]() -> BackgroundWriter::Reply { throw std::runtime_error("disk"); });
        recorder.writer.Post(
            []() -> BackgroundWriter::Reply { return [] { throw std::runtime_error("reply"); }; });
        recorder.writer.AfterPosted(recorder.Line("after"));
        EXPECT_NO_THROW(recorder.writer.Finish());
        EXPECT_EQ(recorder.delivered, (Events{"a", "failed: disk", "failed: reply", "after"}));
    }
}

// A writer going away with its owner still finishes the jobs, but says nothing to an owner
// that is being destroyed.
TEST(BackgroundWriter, DestroyedItFinishesTheJobsAndDropsTheReplies) {
    Events ran;
    Events delivered;
    {
        BackgroundWriter writer;
        writer.Start();
        for (const char* name : {"a", "b"}) {
            writer.Post([&ran, &delivered, name]() -> BackgroundWriter::Reply {
                ran.push_back(name);
                return [&delivered, name] { delivered.push_back(name); };
            });
        }
    }
    EXPECT_EQ(ran, (Events{"a", "b"}));
    EXPECT_TRUE(delivered.empty());
}

}  // namespace
