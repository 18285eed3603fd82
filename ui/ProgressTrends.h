#pragma once
// How consistent each shot of a pack has been, run after run, as the practice journal tells it:
// the figures of the page's "Progress:" section. Fed one outcome at a time, in journal order, so
// that it is built from the file once and then follows the outcomes as they are recorded.
//
// A run of a shot is its outcomes from attempt 1 on. It is complete on the outcome whose attempt
// equals the run length in force (a length changed in mid-run counts as the plugin counts it).
// An attempt 1 starts a new run and abandons an unfinished one; an outcome that neither repeats
// the last attempt (two outcomes of one attempt) nor follows it abandons the run too, as the
// journal no longer holds all of it. A run's consistency is the page's: successes per attempt.
//
// A streak is a shot's goals in a row. A miss ends it; the end of a run does not, nor does an
// attempt 1 after an unfinished run (a reset, a new play test). An outcome that shows outcomes
// missing from the journal (a gap in the attempts, the journal switched off in between) ends it
// too, since no one knows whether they were goals: the streak starts again from that outcome.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ShotProgress {
    std::vector<float> consistencies;  // each complete run's, in percent, oldest first
    float best = 0.0f;                 // the highest of them
    // The last complete run, as counted: what a consistency target is checked against.
    std::int32_t last_run_attempts = 0;
    std::int32_t last_run_successes = 0;
    std::int32_t streak = 0;                // goals in a row up to the last outcome
    std::int32_t best_streak = 0;           // the longest streak ever
    std::int32_t last_outcome_attempt = 0;  // of any outcome, run or not; 0 before the first
    // The run the journal is in the middle of.
    bool in_run = false;
    std::int32_t last_attempt = 0;
    std::int32_t successes = 0;
};

// What the page shows of one shot with at least one complete run.
struct ProgressSummary {
    std::size_t runs = 0;
    float last = 0.0f;              // the last run's consistency
    float mean_of_last_ten = 0.0f;  // over the last ten runs, or all when there are fewer
    float best = 0.0f;
};

class ProgressTrends {
public:
    void Restart(std::string pack);  // no outcome yet, for `pack`
    void Add(std::int32_t shot_index, std::int32_t attempt, std::int32_t run_length, bool goal);

    const std::string& pack() const { return pack_; }
    const std::map<std::int32_t, ShotProgress>& shots() const { return shots_; }

private:
    std::string pack_;
    std::map<std::int32_t, ShotProgress> shots_;  // shot index -> its runs
};

ProgressSummary SummarizeProgress(const ShotProgress& shot);  // for a shot with complete runs
