#pragma once
// What the saves must remember of the last load, so that no save replaces bests it has not read.
#include <cstddef>
#include <set>
#include <string>

struct StatsFileState {
    bool unreadable = false;            // the file could not be read (or kept): saves leave it
    std::set<std::string> reset_packs;  // reset while unreadable: not taken back from the file
    std::string skipped_text;           // the text loaded, while it had skipped segments
    std::size_t skipped_segments = 0;   // kept aside before the first save replaces the file
};
