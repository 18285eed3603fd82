/*
 * The constructor opens the lock file and polls for the system's lock, so the outcome is settled
 * once the object exists; the destructor undoes as much as was reached.
 */
#include "persistence/StatsFileLock.h"

#include <charconv>
#include <thread>

#include "persistence/FileAccess.h"
#include "persistence/PlatformFiles.h"

StatsFileLock::StatsFileLock(const std::filesystem::path& target, const LockWait& wait)
    : file_(std::filesystem::path(target) += ".lock") {
    std::error_code error;
    handle_ = OpenLockFile(file_, error);
    if (handle_ == nullptr) {
        outcome_ = Outcome::kFailed;
        message_ = error.message();
        return;
    }
    // With the defaults, 20 tries have 19 pauses of 25 ms between them, about 475 ms; running out
    // leaves `outcome_` at its initial kHeld.
    for (int attempt = 0; attempt < wait.tries; ++attempt) {
        error = TryLockFile(handle_);
        if (!error) {
            outcome_ = Outcome::kTaken;
            // Only a name for the log: a holder that cannot be written holds the lock all the same.
            WriteLockHolder(handle_, std::to_string(CurrentProcessId()) + "\n");
            return;
        }
        // Only a lock held elsewhere is worth waiting for; another error ends the tries at once.
        if (error != std::errc::operation_would_block) {
            outcome_ = Outcome::kFailed;
            message_ = error.message();
            return;
        }
        if (attempt + 1 < wait.tries) std::this_thread::sleep_for(wait.pause);
    }
}

StatsFileLock::~StatsFileLock() {
    if (handle_ == nullptr) return;
    // The handle is also open after kHeld or a failed try, when there is no lock to release.
    if (outcome_ == Outcome::kTaken) UnlockFile(handle_);
    std::fclose(handle_);
}

std::string StatsFileLock::Holder() const {
    const FileReadResult read = ReadWholeFile(file_);
    unsigned long id = 0;
    const char* begin = read.bytes.data();
    // Parsing stops at the first non-digit: "4120\n" gives 4120, while an empty file gives an
    // error and so no name.
    const auto [end, error] = std::from_chars(begin, begin + read.bytes.size(), id);
    if (read.outcome != FileReadResult::Outcome::kRead || error != std::errc() || end == begin)
        return std::string();
    return " (process " + std::to_string(id) + ")";
}
