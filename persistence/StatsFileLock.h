#pragma once
// One writer of the stats file at a time, as SQLite locks its files: the system's lock on the
// file "<file>.lock" beside it, held while the save runs. The system releases it when the save
// is done or its process ends, however it ends, so no lock outlives its writer and none is ever
// taken over. The file stays; what it holds (the process id of the last writer) only names the
// holder in the log. A lock that is held makes the save wait briefly and try again, never for
// long.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

struct LockWait {
    int tries = 20;                       // attempts to take the lock before giving up
    std::chrono::milliseconds pause{25};  // between two attempts
};

class StatsFileLock {
public:
    enum class Outcome { kTaken, kHeld, kFailed };

    // Tries to take the lock of `target` (a file with no links left to follow).
    StatsFileLock(const std::filesystem::path& target, const LockWait& wait);
    ~StatsFileLock();  // releases the lock, when taken
    StatsFileLock(const StatsFileLock&) = delete;
    StatsFileLock& operator=(const StatsFileLock&) = delete;

    Outcome outcome() const { return outcome_; }
    const std::filesystem::path& file() const { return file_; }  // the lock file
    const std::string& message() const { return message_; }      // the system's, on kFailed
    // On kHeld: " (process <id>)" as the lock file names its holder; empty when it names none.
    std::string Holder() const;

private:
    std::filesystem::path file_;
    std::FILE* handle_ = nullptr;
    Outcome outcome_ = Outcome::kHeld;
    std::string message_;
};
