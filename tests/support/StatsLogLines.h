#pragma once
// The console lines of the training statistics, spelled out once for the tests that expect them.
// Numbers are given as the text the line must show.
#include <string>
#include <vector>

namespace stats_lines {

inline const std::string kSaved = "Saved persistent stats to dedicated file.";
inline const std::string kNothingToSave = "No data to save. Skipping file write.";
inline const std::string kSkipped =
    "Skipping HandleAttempt: Attempt count is 0 (Race condition/Reset overlap).";
inline const std::string kForcedReset =
    "Max attempts exceeded/Stuck counter. Forced Reset. Starting Attempt 1 of new run.";
inline const std::string kSessionReset = "Session stats reset by user action (values zeroed).";
inline const std::string kNoActivePack =
    "Cannot reset lifetime stats: No active training pack loaded.";

inline std::string Initialized(const std::string& pack) {
    return "Session stats initialized for pack: " + pack;
}
inline std::string LongestRun(const std::string& attempts) {
    return "New Lifetime Best Run Length (Attempts) set to: " + attempts + " upon shot start.";
}
inline std::string Started(const std::string& attempt) {
    return "Shot attempt " + attempt +
           " started (Immediate Increment). Boost counter reset to 0.0.";
}
inline std::string Success(const std::string& attempt, const std::string& boost) {
    return "SUCCESS recorded. Attempt " + attempt + ". Boost Used: " + boost;
}
inline std::string Failure(const std::string& attempt, const std::string& boost) {
    return "FAILURE recorded. Attempt " + attempt + ". Boost Used: " + boost;
}
inline std::string Completed(const std::string& shot) {
    return "Shot " + shot +
           " completed max attempts. Session stats reset and shot repeated (new run started).";
}
inline std::string LeastBoost(const std::string& shot, const std::string& boost) {
    return "New Lifetime Best Min Boost (Individual) for Shot " + shot + ": " + boost;
}
inline std::string RunLength(const std::string& shot, const std::string& attempts_successes) {
    return "New Lifetime Best Run Length (Attempts/Success) for Shot " + shot + ": " +
           attempts_successes;
}
inline std::string SuccessCount(const std::string& shot, const std::string& successes_attempts) {
    return "New Absolute Best Success Count for Shot " + shot + ": " + successes_attempts;
}
inline std::string TieBreaker(const std::string& shot) {
    return "Boost Tie-breaker Update for Shot " + shot +
           ". Same success count, but less total boost used.";
}
inline std::string IndexChanged(const std::string& index) {
    return "Playlist index changed to: " + index;
}
inline std::string LoopedForward(const std::string& from) {
    return "Playlist index looped FORWARD. Corrected index from " + from + " to 0";
}
inline std::string LoopedBackward(const std::string& from, const std::string& to) {
    return "Playlist index looped BACKWARD. Corrected index from " + from + " to " + to;
}

// Where a test needs only that a save ran, not how it went (an empty store may or may not be
// written): every line a save can end with becomes kAnySave.
inline const std::string kAnySave = "<a save>";
inline std::vector<std::string> SavesMarked(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        if (line == kSaved || line == kNothingToSave ||
            line.starts_with("Error: Could not open persistence file") ||
            line.starts_with("Error saving persistent data")) {
            line = kAnySave;
        }
    }
    // The copy a lifetime reset's save keeps of the file first is part of that save.
    std::erase_if(lines, [](const std::string& line) {
        return line.starts_with("Stats file before the lifetime reset kept as: ");
    });
    return lines;
}

}  // namespace stats_lines
