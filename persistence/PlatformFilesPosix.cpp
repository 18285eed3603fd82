// The file-system calls on POSIX systems. The Windows form is PlatformFilesWindows.cpp.
#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "persistence/FileOperations.h"
#include "persistence/PlatformFiles.h"

namespace {

// Sets the error of a failed open and gives its null stream.
std::FILE* Failed(std::error_code& error, std::error_code reason) {
    error = reason;
    return nullptr;
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// The descriptor as a C stream; closes it when that fails.
std::FILE* AsStream(int fd, const char* mode, std::error_code& error) {
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        error = LastError();
        ::close(fd);
    }
    return file;
}

std::error_code KindError(mode_t mode) {
    if (S_ISDIR(mode)) return std::make_error_code(std::errc::is_a_directory);
    return NotARegularFile();
}

}  // namespace

// Checked before opening, so that nothing but a regular file is ever opened, and after, in case
// the name was replaced in between. O_NONBLOCK keeps a FIFO that slipped in from hanging the
// game; a regular file ignores it.
std::FILE* OpenRegularFile(const std::filesystem::path& path, std::error_code& error) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return Failed(error, LastError());
    if (!S_ISREG(before.st_mode)) return Failed(error, KindError(before.st_mode));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failed(error, LastError());
    struct stat after {};
    if (::fstat(fd, &after) != 0)
        error = LastError();
    else if (!S_ISREG(after.st_mode))
        error = KindError(after.st_mode);
    if (error) {
        ::close(fd);
        return nullptr;
    }
    return AsStream(fd, "rb", error);
}

std::FILE* CreateNewFile(const std::filesystem::path& path, std::error_code& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(error, LastError());
    return AsStream(fd, "wb", error);
}

// O_NONBLOCK: a FIFO in the journal's place opens at once, to be refused by its status.
std::FILE* OpenForAppending(const std::filesystem::path& path, std::error_code& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failed(error, LastError());
    return AsStream(fd, "r+b", error);
}

// Past the stream's buffer, straight to the descriptor: the C library may split a write.
std::size_t AppendInOneWrite(const void* data, std::size_t size, std::FILE* file,
                             std::error_code& error) {
    error.clear();
    ssize_t put;
    do put = ::write(::fileno(file), data, size);
    while (put < 0 && errno == EINTR);
    if (put >= 0) return static_cast<std::size_t>(put);
    error = LastError();
    return 0;
}

namespace {

// Best effort: the new file is in place already, and a file system that cannot flush a folder
// (EINVAL) loses nothing that a failure message could save.
void FlushFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::size_t ReadAt(void* data, std::size_t size, std::int64_t offset, std::FILE* file,
                   std::error_code& error) {
    error.clear();
    ssize_t got;
    do got = ::pread(::fileno(file), data, size, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    if (got >= 0) return static_cast<std::size_t>(got);
    error = LastError();
    return 0;
}

std::error_code FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) return LastError();
    return {};
}

std::error_code ReplaceDurably(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
    FlushFolder(to.parent_path());
    return {};
}

std::error_code ReplaceUnflushed(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
    return {};
}

std::error_code SwapDurably(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            return std::make_error_code(std::errc::operation_not_supported);
        return LastError();
    }
    FlushFolder(to.parent_path());
    return {};
#else
    (void)from;
    (void)to;
    return std::make_error_code(std::errc::operation_not_supported);
#endif
}

// The system's own rename that never replaces where it has one; else a hard link, which fails on
// a name that exists where rename() would replace it; on a file system with neither (FAT, some
// network shares) the name is claimed by a new empty file, created exclusively, that the rename
// then replaces: for that moment a reader finds an empty file, which holds no bests to lose.
std::error_code RenameWithoutReplacing(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        FlushFolder(to.parent_path());
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return LastError();
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        FlushFolder(to.parent_path());
        return {};
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return LastError();
    const int claimed = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claimed < 0) return LastError();
    ::close(claimed);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const std::error_code error = LastError();
        ::unlink(to.c_str());
        return error;
    }
    FlushFolder(to.parent_path());
    return {};
}

void RemoveFile(const std::filesystem::path& path) {
    ::unlink(path.c_str());
}

namespace {

FileStatus StatusFrom(const struct stat& info) {
    FileStatus status;
    status.kind = S_ISREG(info.st_mode) ? FileStatus::Kind::kRegular : FileStatus::Kind::kOther;
    status.volume = static_cast<std::uint64_t>(info.st_dev);
    status.index = static_cast<std::uint64_t>(info.st_ino);
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                      static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    status.read_only = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return status;
}

}  // namespace

FileStatus StatusOf(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return StatusFrom(info);
    FileStatus status;
    if (errno == ENOENT || errno == ENOTDIR) return status;
    error = LastError();
    status.kind = FileStatus::Kind::kOther;
    return status;
}

FileStatus StatusOfOpenFile(std::FILE* file, std::error_code& error) {
    error.clear();
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0) return StatusFrom(info);
    error = LastError();
    FileStatus status;
    status.kind = FileStatus::Kind::kOther;
    return status;
}

// As git's lockfile does, one link at a time, relative targets taken from the link's folder.
std::filesystem::path ResolveSymbolicLinks(const std::filesystem::path& path) {
    constexpr int kMaxLinks = 40;  // the kernel's own limit when it opens the file
    std::filesystem::path resolved = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(resolved, error))) break;
        const std::filesystem::path target = std::filesystem::read_symlink(resolved, error);
        if (error) break;
        resolved = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return resolved;
}

void CopyPermissionBits(const std::filesystem::path& model, std::FILE* file) {
    struct stat status {};
    if (::stat(model.c_str(), &status) != 0) return;  // a new file keeps the default bits
    ::fchmod(::fileno(file), status.st_mode & 07777);
}

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(::getpid());
}

// Ids 0 and below would name process groups.
bool ProcessIsGone(unsigned long id) {
    if (id == 0 || id > static_cast<unsigned long>(INT_MAX)) return false;
    return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

// flock, not fcntl: its lock belongs to the open file, so two games in one process (as in the
// tests) exclude each other too, and closing some other handle of the file releases nothing.
std::FILE* OpenLockFile(const std::filesystem::path& path, std::error_code& error) {
    const int flags = O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd < 0) return Failed(error, LastError());
    return AsStream(fd, (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? "rb" : "r+b", error);
}

std::error_code TryLockFile(std::FILE* file) {
    while (::flock(::fileno(file), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return std::make_error_code(std::errc::operation_would_block);
        if (errno != EINTR) return LastError();
    }
    return {};
}

void UnlockFile(std::FILE* file) {
    ::flock(::fileno(file), LOCK_UN);
}

// Left as it is when it names the holder already: a write would make the next flush of the
// stats file wait for it too.
std::error_code WriteLockHolder(std::FILE* file, std::string_view holder) {
    const int fd = ::fileno(file);
    char held[64];
    const ssize_t got = ::pread(fd, held, sizeof held, 0);
    if (got >= 0 && std::string_view(held, static_cast<std::size_t>(got)) == holder) return {};
    if (::ftruncate(fd, 0) != 0) return LastError();
    if (::pwrite(fd, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size()))
        return LastError();
    return {};
}

#endif  // !_WIN32
