/*
 * Keeps one tally per pack in packs_, in the order packs were first played, and turns a tally into
 * the text for the log and the page. Outcomes and improved shots reach their tally through Of,
 * which adds the pack when it is new, while Find only looks. last_outcome_ is shared across packs
 * and decides whether an outcome counts as a new attempt. The Take methods move tallies out, so
 * what they return is no longer held here.
 */
#include "stats/SessionSummary.h"

#include <algorithm>
#include <utility>

#include "stats/ShotNumber.h"
#include "text/NumberText.h"

namespace {

// Goals per attempt in percent, computed as the page computes consistency.
float GoalPercent(const PackSession& session) {
    // Without this, a session with no attempts would divide 0 by 0; the text then shows 0.0%.
    if (session.attempts <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(session.goals) /
                              static_cast<double>(session.attempts) * 100.0);
}

}  // namespace

// The reference points into the vector, so it holds only until another pack is added or the
// tallies are taken.
PackSession& SessionSummary::Of(const std::string& pack) {
    const auto found = std::find_if(packs_.begin(), packs_.end(),
                                    [&](const PackSession& s) { return s.pack == pack; });
    if (found != packs_.end()) return *found;
    PackSession& added = packs_.emplace_back();
    added.pack = pack;
    return added;
}

void SessionSummary::AddOutcome(const std::string& pack, std::int32_t shot_index,
                                std::int32_t attempt, bool goal, bool run_completed) {
    PackSession& session = Of(pack);
    OutcomeOf outcome{pack, shot_index, attempt};
    // An empty last_outcome_ differs from every outcome, so the first one after NoteAttemptStarted
    // counts. Two goals reported for attempt 3 of one shot, with no start in between, give one
    // attempt and two goals.
    if (last_outcome_ != outcome) session.attempts += 1;
    last_outcome_ = std::move(outcome);
    if (goal) session.goals += 1;
    if (run_completed) session.runs_completed += 1;
}

void SessionSummary::NoteBestRunImproved(const std::string& pack, std::int32_t shot_index) {
    // The set drops repeats and keeps the indexes ascending, which is the order the text names
    // them in.
    Of(pack).improved_shots.insert(shot_index);
}

const PackSession* SessionSummary::Find(std::string_view pack) const {
    const auto found = std::find_if(packs_.begin(), packs_.end(),
                                    [&](const PackSession& s) { return s.pack == pack; });
    return found == packs_.end() ? nullptr : &*found;
}

std::vector<PackSession> SessionSummary::TakeAllBut(std::string_view kept) {
    std::vector<PackSession> taken;
    std::vector<PackSession> left;
    // Both halves keep the order first played. The moved-from entries stay in packs_ until the
    // next assignment replaces them.
    for (PackSession& session : packs_)
        (session.pack == kept ? left : taken).push_back(std::move(session));
    packs_ = std::move(left);
    return taken;
}

std::vector<PackSession> SessionSummary::TakeAll() {
    return std::exchange(packs_, {});
}

std::string SessionFiguresText(const PackSession& session) {
    std::string text;
    AppendCount(text, session.attempts, "attempt", "attempts");
    text += ", ";
    AppendCount(text, session.goals, "goal", "goals");
    text += " (";
    AppendFixed1(text, GoalPercent(session));
    text += "%), ";
    AppendCount(text, session.runs_completed, "run", "runs");
    text += " completed.";
    if (session.improved_shots.empty()) return text;
    std::vector<std::int64_t> shots;
    // Indexes 0 and 1 are listed as shots 1 and 2.
    for (const std::int32_t shot : session.improved_shots) shots.push_back(ShotNumber(shot));
    text += " Best run improved on ";
    AppendNumbered(text, "shot", "shots", shots);
    return text + '.';
}

std::string SessionSummaryLine(const PackSession& session) {
    return "Session summary for " + session.pack + ": " + SessionFiguresText(session);
}
