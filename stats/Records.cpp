// The shared steps on records: clearing a run and committing the session table.
#include "Halvaren.h"
#include "stats/ShotRules.h"

void Halvaren::ClearRun(ShotStats& stats) {
    stats = ClearedRun(stats);
}

// Never erases a pack's bests: with no active pack or an empty table there is nothing to commit.
void Halvaren::CommitSessionTable() {
    if (active_pack.empty() || session_table.empty()) return;
    lifetime_store[active_pack] = session_table;
    changed_packs.insert(active_pack);  // for the next save handed to the writer
}
