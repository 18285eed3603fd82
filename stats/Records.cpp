// The shared steps on records: clearing a run and committing the session table.
#include "Halvaren.h"

void Halvaren::ClearRun(ShotStats& stats) {
    stats.attempts = 0;
    stats.successes = 0;
    stats.total_boost = 0.0f;
    stats.success_boost = 0.0f;
    stats.min_boost = kClearedMinBoost;
}

// Never erases a pack's bests: with no active pack or an empty table there is nothing to commit.
void Halvaren::CommitSessionTable() {
    if (active_pack.empty() || session_table.empty()) return;
    lifetime_store[active_pack] = session_table;
}
