// The shared steps on records: clearing a run, committing the session table, and the lifetime
// bests of the shot played, whose changes are logged.
#include "Halvaren.h"
#include "stats/LifetimeBest.h"
#include "stats/ShotNumber.h"
#include "stats/ShotRules.h"

void Halvaren::ClearRun(ShotStats& stats) {
    stats = ClearedRun(stats);
}

// Never erases a pack's bests: with no active pack or an empty table there is nothing to commit.
void Halvaren::CommitSessionTable() {
    if (CommitTable(lifetime_store, active_pack, session_table))
        stats_file_side.NoteChanged(active_pack);  // for the next save handed to the writer
}

void Halvaren::UpdateLifetimeBest(ShotStats& stats) {
    const ShotStats before = stats;
    for (std::string& line : ApplyLifetimeBestRules(stats, ShotNumber(current_shot))) {
        Log(std::move(line));
    }
    NoteBestRunChange(before, stats);
}
