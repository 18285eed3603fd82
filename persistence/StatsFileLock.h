#pragma once
// One writer of the stats file at a time, as git's lockfile does: the file "<file>.lock" beside
// it, created exclusively and holding the process id of its writer, is removed once the save is
// done. A lock whose process is gone, or that is older than a minute, is stale: a crash left it,
// and it is taken over. A lock that is held makes the save wait briefly and try again, never for
// long. Its disk work goes through CurrentFileOperations().
#include <chrono>
#include <filesystem>
#include <string>

struct LockWait {
    int tries = 20;                        // attempts to create the lock before giving up
    std::chrono::milliseconds pause{25};   // between two attempts
    std::chrono::seconds stale_after{60};  // a lock older than this is taken over
};

class StatsFileLock {
public:
    enum class Outcome { kTaken, kHeld, kFailed };

    // Tries to take the lock of `target` (a file with no links left to follow).
    StatsFileLock(const std::filesystem::path& target, const LockWait& wait);
    ~StatsFileLock();  // removes the lock, when taken
    StatsFileLock(const StatsFileLock&) = delete;
    StatsFileLock& operator=(const StatsFileLock&) = delete;

    Outcome outcome() const { return outcome_; }
    const std::filesystem::path& file() const { return file_; }  // the lock file
    const std::string& message() const { return message_; }      // the system's, on kFailed

private:
    bool TryCreate();      // kTaken, or false with outcome_ set
    bool TakeOverStale();  // removes the lock when it is stale; true when it was

    std::filesystem::path file_;
    std::chrono::seconds stale_after_;
    Outcome outcome_ = Outcome::kHeld;
    std::string message_;
};
