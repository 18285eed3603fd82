#include "persistence/StatsFileLock.h"

#include <charconv>
#include <optional>
#include <thread>

#include "persistence/FileAccess.h"
#include "persistence/FileOperations.h"
#include "persistence/PlatformFiles.h"

namespace {

// The process id a lock names; nothing while its writer has not written it yet.
std::optional<unsigned long> LockOwner(const std::string& text) {
    unsigned long owner = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), owner);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return owner;
}

std::chrono::nanoseconds Age(const FileStatus& status) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now) -
           std::chrono::nanoseconds(status.modified);
}

}  // namespace

StatsFileLock::StatsFileLock(const std::filesystem::path& target, const LockWait& wait)
    : file_(std::filesystem::path(target) += ".lock"), stale_after_(wait.stale_after) {
    for (int attempt = 0; attempt < wait.tries; ++attempt) {
        if (TryCreate() || outcome_ == Outcome::kFailed) return;
        if (TakeOverStale()) continue;
        if (attempt + 1 < wait.tries) std::this_thread::sleep_for(wait.pause);
    }
}

StatsFileLock::~StatsFileLock() {
    if (outcome_ == Outcome::kTaken) CurrentFileOperations().remove(file_);
}

bool StatsFileLock::TryCreate() {
    FileOperations& files = CurrentFileOperations();
    std::error_code error;
    std::FILE* lock = files.open(file_, "wbx", error);
    if (lock == nullptr) {
        outcome_ = error == std::errc::file_exists ? Outcome::kHeld : Outcome::kFailed;
        message_ = error.message();
        return false;
    }
    const std::string owner = std::to_string(CurrentProcessId()) + "\n";
    error = files.write(owner.data(), owner.size(), lock);
    const std::error_code closed = files.close(lock);
    if (!error) error = closed;
    if (error) {
        files.remove(file_);
        outcome_ = Outcome::kFailed;
        message_ = error.message();
        return false;
    }
    outcome_ = Outcome::kTaken;
    return true;
}

// Judged on what the lock holds and its age, and judged again just before the removal, so that
// a lock another program took over meanwhile is left to it.
bool StatsFileLock::TakeOverStale() {
    FileOperations& files = CurrentFileOperations();
    const auto look = [&](FileStatus& status) {
        std::error_code error;
        status = files.status(file_, error);
        const FileReadResult read = ReadWholeFile(file_);
        return read.outcome == FileReadResult::Outcome::kRead ? std::optional(read.bytes)
                                                              : std::nullopt;
    };
    FileStatus status;
    const std::optional<std::string> text = look(status);
    if (status.kind == FileStatus::Kind::kMissing) return true;  // released meanwhile
    if (!text) return false;
    const std::optional<unsigned long> owner = LockOwner(*text);
    const bool stale = Age(status) > stale_after_ || (owner && ProcessIsGone(*owner));
    if (!stale) return false;
    FileStatus again;
    if (look(again) != text || !(again == status)) return false;
    files.remove(file_);
    return true;
}
