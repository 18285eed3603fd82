/*
 * Saves content by filling a new sibling file and moving it over the target, with a Windows and a
 * POSIX set of system calls behind the same helper names. ReplaceFileContent draws names from
 * TemporaryName until WriteNewFile manages to create one, then passes it to PutInPlace. The
 * helpers report through std::error_code, where file_exists asks for another name and other errors
 * end the save. The target is not touched before PutInPlace.
 */
#include "sandbox/host/ReplaceFile.h"

#include <atomic>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace sandbox {

namespace {

constexpr int kNamesToTry = 100;  // names already taken, say by a crashed run's leftovers

// A name no other process uses and no earlier save of this one took.
std::filesystem::path TemporaryName(const std::filesystem::path& file, unsigned long process) {
    // Atomic, so that two threads saving at once draw different numbers.
    static std::atomic<unsigned> next{0};
    std::filesystem::path name = file;
    // Appended to the whole path, so the new file lands in the target's folder, where a rename can
    // reach the target. For stats.txt, process 412 and counter 0 the name is stats.txt.tmp-412-0.
    name += ".tmp-" + std::to_string(process) + "-" + std::to_string(next++);
    return name;
}

#if defined(_WIN32)

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// Writes `content` to a new file called `name` and flushes it to the disk; file_exists when that
// name is taken. A file it created and could not fill is removed.
std::error_code WriteNewFile(const std::filesystem::path& name, std::string_view content) {
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // Both codes mean a taken name and become the one value that the caller retries on.
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
            return std::make_error_code(std::errc::file_exists);
        return {static_cast<int>(code), std::system_category()};
    }
    std::error_code error;
    DWORD written = 0;
    if (!WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size() || !FlushFileBuffers(file))
        error = LastError();
    // Closed before the delete: the file was opened without sharing, so it could not be deleted
    // while this handle is open.
    CloseHandle(file);
    if (error) DeleteFileW(name.c_str());
    return error;
}

std::error_code PutInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return LastError();
}

unsigned long ProcessId() {
    return GetCurrentProcessId();
}

#else

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::error_code WriteNewFile(const std::filesystem::path& name, std::string_view content) {
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) return LastError();
    std::error_code error;
    // A write may take only part of the content: if 4 of 10 bytes go out, the next turn offers the
    // other 6. An interrupted call (EINTR) changes neither `content` nor `error`, so it is simply
    // repeated.
    while (!content.empty() && !error) {
        const ssize_t written = write(file, content.data(), content.size());
        if (written < 0 && errno != EINTR) error = LastError();
        if (written > 0) content.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!error && fsync(file) != 0) error = LastError();
    // Runs after a failure too, so the descriptor is released, but the first error is the one
    // kept.
    if (close(file) != 0 && !error) error = LastError();
    if (error) unlink(name.c_str());
    return error;
}

// The rename, then the folder's entry flushed, so that the new name survives a power cut.
std::error_code PutInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (rename(from.c_str(), to.c_str()) != 0) return LastError();
    std::filesystem::path folder = to.parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    const int entry =
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entry >= 0) {
        fsync(entry);
        close(entry);
    }
    return {};
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(getpid());
}

#endif

}  // namespace

bool ReplaceFileContent(const std::filesystem::path& file, std::string_view content,
                        std::string& error) {
    // Starting from file_exists lets the loop run its first turn; if it is still there after the
    // last try, it is reported like another write error.
    std::error_code ec = std::make_error_code(std::errc::file_exists);
    std::filesystem::path temporary;
    for (int tries = 0; tries < kNamesToTry && ec == std::errc::file_exists; ++tries) {
        temporary = TemporaryName(file, ProcessId());
        ec = WriteNewFile(temporary, content);
    }
    if (ec) {
        error = "cannot write " + temporary.string() + ": " + ec.message();
        return false;
    }
    ec = PutInPlace(temporary, file);
    if (!ec) return true;
    error = "cannot replace " + file.string() + ": " + ec.message();
    // The message is built before this line because remove overwrites `ec`.
    std::filesystem::remove(temporary, ec);
    return false;
}

}  // namespace sandbox
