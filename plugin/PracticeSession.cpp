// Following the player's practice beyond the run: the summary of the session, logged when the
// player leaves training, switches packs or unloads the plugin (what each outcome adds to it:
// plugin/Outcome.cpp).
#include "Halvaren.h"

namespace {

// How often the plugin asks the game whether the player is still in training, while there is a
// session to summarise: no event tells it that the player left.
constexpr float kLeaveWatchInterval = 1.0f;

}  // namespace

void Halvaren::SummarizeSession() {
    for (const PackSession& session : session_summary.TakeAll())
        writer_door.Log(SessionSummaryLine(session));
}

void Halvaren::SummarizePacksLeftBehind() {
    for (const PackSession& session : session_summary.TakeAllBut(active_pack))
        writer_door.Log(SessionSummaryLine(session));
}

// One watch at a time, and none once everything is summarised.
void Halvaren::WatchForLeavingTraining() {
    if (leave_watch_armed) return;
    leave_watch_armed = true;
    game_wrapper->SetTimeout(callback_guard.Guard([this](GameWrapper*) {
        leave_watch_armed = false;
        if (session_summary.empty()) return;
        if (game_wrapper->IsInCustomTraining()) {
            WatchForLeavingTraining();
            return;
        }
        SummarizeSession();
    }),
                             kLeaveWatchInterval);
}
