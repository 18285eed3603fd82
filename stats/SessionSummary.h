#pragma once
// What the player did with each pack since the last summary: attempts, goals, complete runs and
// the shots whose best run improved. It feeds the summary the plugin logs when the player leaves
// training, switches packs or unloads it, and the page's "This session:" lines. Nothing of it is
// stored.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct PackSession {
    std::string pack;
    std::int64_t attempts = 0;  // attempts with an outcome: a second outcome of one adds none
    std::int64_t goals = 0;     // as the runs count them: each goal recorded
    std::int64_t runs_completed = 0;
    std::set<std::int32_t> improved_shots;  // indexes of the shots whose best run improved
};

class SessionSummary {
public:
    // An outcome of `attempt` of the shot; a second one of the same attempt (no attempt started
    // in between) adds its goal and completed run, as the run counts them, but no attempt.
    void AddOutcome(const std::string& pack, std::int32_t shot_index, std::int32_t attempt,
                    bool goal, bool run_completed);
    void NoteAttemptStarted() { last_outcome_.reset(); }
    void NoteBestRunImproved(const std::string& pack, std::int32_t shot_index);

    bool empty() const { return packs_.empty(); }
    const PackSession* Find(std::string_view pack) const;  // null: not played since the summary
    // Takes the packs played since the last summary, in the order first played, but `kept`.
    std::vector<PackSession> TakeAllBut(std::string_view kept);
    std::vector<PackSession> TakeAll();

private:
    struct OutcomeOf {
        std::string pack;
        std::int32_t shot_index;
        std::int32_t attempt;
        bool operator==(const OutcomeOf&) const = default;
    };

    PackSession& Of(const std::string& pack);
    std::vector<PackSession> packs_;
    std::optional<OutcomeOf> last_outcome_;  // since the last attempt started
};

// "A attempts, G goals (P%), R runs completed.", then " Best run improved on shots 2 and 5." when
// any did, each noun agreeing with its count; P with one decimal, whatever the locale.
std::string SessionFiguresText(const PackSession& session);
// "Session summary for PACK: " and the figures.
std::string SessionSummaryLine(const PackSession& session);
