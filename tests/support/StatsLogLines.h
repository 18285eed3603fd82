/*
 * Builds the exact text a test expects in the log, so whole lines can be compared as strings.
 * Fixed lines are constants; lines that carry values are functions that put their arguments into
 * the sentence unchanged, with no formatting or check. SavesMarked works the other way: it takes
 * lines already logged and folds the outcomes of a save into one marker, matching two of the texts
 * here by their beginning. A change of wording therefore reaches the expected lines and that
 * folding together.
 */
#pragma once
// The console lines of the training statistics and of the stats file, spelled out once for the
// unit and end-to-end tests that expect them. Numbers are given as the text the line must show;
// `logged` is a file's path as the log shows it, `reason` the system's message for an error.
#include <string>
#include <vector>

namespace stats_lines {

inline const std::string kSkipped =
    "Skipping HandleAttempt: Attempt count is 0 (Race condition/Reset overlap).";
inline const std::string kForcedReset =
    "Max attempts exceeded/Stuck counter. Forced Reset. Starting Attempt 1 of new run.";
inline const std::string kSessionReset = "Session stats reset by user action (values zeroed).";
inline std::string LifetimeCleared(const std::string& pack) {
    return "Lifetime stats cleared for pack: " + pack;
}
inline const std::string kNoActivePack =
    "Cannot reset lifetime stats: No active training pack loaded.";

inline std::string Initialized(const std::string& pack) {
    return "Session stats initialized for pack: " + pack;
}
// The count lands in the middle of the sentence: LongestRun("11") ends in "set to: 11 upon shot
// start."
inline std::string LongestRun(const std::string& attempts) {
    return "New Lifetime Best Run Length (Attempts) set to: " + attempts + " upon shot start.";
}
inline std::string Started(const std::string& attempt) {
    return "Shot attempt " + attempt +
           " started (Immediate Increment). Boost counter reset to 0.0.";
}
// Attempt comes before boost, and both are strings, so swapped arguments still compile.
// Success("3", "12.5") gives "SUCCESS recorded. Attempt 3. Boost Used: 12.5"; the decimals must be
// written just as the log prints them.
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
// Both numbers come in one argument, already joined by the caller, with attempts first;
// SuccessCount takes its pair the other way round, successes first.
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
// Only the old index varies, since a forward loop lands on 0 in the text itself; LoopedBackward
// has to be given its target as well.
inline std::string LoopedForward(const std::string& from) {
    return "Playlist index looped FORWARD. Corrected index from " + from + " to 0";
}
inline std::string LoopedBackward(const std::string& from, const std::string& to) {
    return "Playlist index looped BACKWARD. Corrected index from " + from + " to " + to;
}

// --- The stats file's load ---

inline const std::string kNoFile =
    "Persistence file does not exist or could not be opened. Starting fresh.";
inline const std::string kOpened = "Persistence file successfully opened and read.";
inline const std::string kEmptyFile = "Persistence file was empty.";
inline const std::string kLegacyRecord =
    "Deserialized legacy 6-segment data. Assuming lifetime_attempts_at_best = 10.";
inline std::string PathSet(const std::string& logged) {
    return "Persistence file path set to: " + logged;
}
// The noun stays plural whatever the count: Loaded("1") reads "for 1 packs from file."
inline std::string Loaded(const std::string& packs) {
    return "Loaded persistent stats for " + packs + " packs from file.";
}
inline std::string LoadError(const std::string& reason) {
    return "Error deserializing persistent data from file. Resetting stats. Error: " + reason;
}
// The path stands before the reason here, as in the other lines that carry both, so the system's
// message ends the line.
inline std::string Unreadable(const std::string& logged, const std::string& reason) {
    return "Persistence file could not be read, so no save will replace it: " + logged +
           ". Error: " + reason;
}
// `logged` is the path the unreadable file was kept under, not the path it was read from; the same
// holds for NotKeptAsBad.
inline std::string KeptAsBad(const std::string& logged) {
    return "Unreadable stats file kept as: " + logged;
}
inline std::string NotKeptAsBad(const std::string& logged, const std::string& reason) {
    return "Could not keep unreadable stats file as: " + logged + ". Error: " + reason;
}
// `logged` names the file beside the stats file that the bests came from, not the stats file they
// are joined into.
inline std::string JoinedKept(const std::string& logged) {
    return "Bests kept beside the stats file are joined: " + logged;
}
inline std::string TornHandOff(const std::string& logged) {
    return "Bests kept beside the stats file are incomplete, so they are not joined; the file is "
           "kept as: " +
           logged;
}

// --- The stats file's saves ---

inline const std::string kSaved = "Saved persistent stats to dedicated file.";
inline const std::string kNothingToSave = "No data to save. Skipping file write.";
inline const std::string kCannotCreate = "Error: Could not open persistence file for writing.";
// Kept apart from KeptBeforeReset because SavesMarked needs the text without a path, to recognise
// the line whatever file it names.
inline const std::string kKeptBeforeReset = "Stats file before the lifetime reset kept as: ";
// With an empty reason this gives the part common to all save errors, which SavesMarked uses as a
// prefix; the reason must therefore stay at the end.
inline std::string SaveError(const std::string& reason) {
    return "Error saving persistent data to file. Error: " + reason;
}
// Takes the lock file's path, not the stats file's. The line reports a save that did go ahead,
// whereas LockHeld reports one that did not.
inline std::string SavedWithoutLock(const std::string& logged_lock, const std::string& reason) {
    return "Stats file saved without its lock, which could not be taken: " + logged_lock +
           ". Error: " + reason;
}
inline std::string LeftUnread(const std::string& logged) {
    return "Stats file not saved: it could not be read, so it is left as it is: " + logged;
}
// `holder` is what follows the lock's path: " (process N)", or nothing.
inline std::string LockHeld(const std::string& logged_lock, const std::string& holder = "") {
    // Nothing is put between path and holder, so the holder brings its own leading space: "
    // (process 12)" after "a.lock" ends the line in "a.lock (process 12)".
    return "Stats file not saved: another program holds its lock: " + logged_lock + holder;
}
inline std::string ChangedOnDisk(const std::string& logged) {
    return "Stats file changed on disk since this game last read or wrote it; its bests are "
           "joined with this session's: " +
           logged;
}
// The path is that of the kept file, where the displaced contents wait for the next save, not the
// stats file's own.
inline std::string ReplacedDuringSave(const std::string& logged) {
    return "Stats file replaced by another program while this game saved it; that file is kept "
           "for the next save to join, in: " +
           logged;
}
inline std::string DisplacedKeptAsBad(const std::string& logged) {
    return "Stats file replaced by another program while this game saved it; that file could not "
           "be read and is kept as: " +
           logged;
}
inline std::string KeptForNextSave(const std::string& logged) {
    return "This session's bests are kept for the next save of any game in: " + logged;
}
// `segments` as the line counts them: "1 unreadable segment", "2 unreadable segments".
inline std::string SegmentsKept(const std::string& segments, const std::string& logged) {
    // The count and its singular or plural noun arrive as one piece, because the sentence around
    // them is the same for one segment and for several.
    return "Stats file had " + segments + "; it is kept as: " + logged;
}
inline std::string SegmentsNotKept(const std::string& logged, const std::string& reason) {
    return "Could not keep the stats file with unreadable segments as: " + logged +
           ". Error: " + reason;
}
inline std::string KeptBeforeReset(const std::string& logged) {
    return kKeptBeforeReset + logged;
}
// `logged` is the path the copy was meant to have; the line says the reset was given up because
// that copy could not be made.
inline std::string ResetRefused(const std::string& logged, const std::string& reason) {
    return "Lifetime stats not reset: the stats file could not be kept as: " + logged +
           ". Error: " + reason;
}

// Where a test needs only that a save ran, not how it went (an empty store may or may not be
// written): every line a save can end with becomes kAnySave.
inline const std::string kAnySave = "<a save>";
// Takes the lines by value, so the caller's list keeps its own text. Lines that match nothing
// here, such as LockHeld or ChangedOnDisk, pass through unchanged and in order.
inline std::vector<std::string> SavesMarked(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        // The first three are matched whole, but a save error only by its beginning, since its
        // reason differs from one system to another.
        if (line == kSaved || line == kNothingToSave || line == kCannotCreate ||
            line.starts_with(SaveError(""))) {
            // Each match is replaced one for one, so two saves still give two markers and a test
            // can count them.
            line = kAnySave;
        }
    }
    // The copy a lifetime reset's save keeps of the file first is part of that save.
    std::erase_if(lines,
                  [](const std::string& line) { return line.starts_with(kKeptBeforeReset); });
    return lines;
}

}  // namespace stats_lines
