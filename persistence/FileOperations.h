#pragma once
// The file-system calls behind the stats file and the journal, replaceable so that tests can make
// any one of them fail (a file that cannot be read, a full disk, a failing flush, a rename
// refused). Each reports its failure as an error code; the system's forms build on PlatformFiles.h.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

// What a name holds, its last link not followed.
struct FileStatus {
    enum class Kind { kMissing, kRegular, kOther };  // kOther: a folder, a link, a FIFO, a device
    Kind kind = Kind::kMissing;
    std::uint64_t volume = 0;  // with `index`, the file's identity
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // the last modification, in nanoseconds since 1970 (UTC)
    bool read_only = false;     // nobody may write it (no write bit; the read-only attribute)
    bool operator==(const FileStatus&) const = default;
    // The same file with the same content, as far as its status tells: no one wrote it since.
    bool SameVersion(const FileStatus& other) const {
        return kind == other.kind && volume == other.volume && index == other.index &&
               size == other.size && modified == other.modified;
    }
};

struct FileOperations {
    using Path = std::filesystem::path;
    // "rb": an existing regular file, opened without blocking; a folder, a FIFO or a device is
    // refused with NotARegularFile() (checked before and after opening). "wbx": a new file,
    // created exclusively: fails when the name exists. "ab": an existing file for reading from
    // its start and for `append`, opened without blocking whatever it is (`file_status` tells),
    // never created. Null on failure, with `error` set.
    std::function<std::FILE*(const Path& path, const char* mode, std::error_code& error)> open;
    // Fewer bytes than asked with no error set: the end of the file.
    std::function<std::size_t(void* data, std::size_t size, std::FILE* file,
                              std::error_code& error)>
        read;
    // The same at `offset` bytes from the start, in one system call where the system has one;
    // the stream's place is not to be relied on after it.
    std::function<std::size_t(void* data, std::size_t size, std::int64_t offset, std::FILE* file,
                              std::error_code& error)>
        read_at;
    std::function<std::error_code(const void* data, std::size_t size, std::FILE* file)> write;
    // At the end of a file opened "ab", in one system call, so that what two programs append
    // never interleaves. Gives the bytes written: fewer than asked, the disk took only part.
    std::function<std::size_t(const void* data, std::size_t size, std::FILE* file,
                              std::error_code& error)>
        append;
    std::function<std::error_code(std::FILE* file)> flush;  // to stable storage
    std::function<std::error_code(std::FILE* file)> close;  // the handle is gone either way
    // Replaces `to` in one step, then flushes the folder entry: after a power cut the folder
    // names the old file or the new one.
    std::function<std::error_code(const Path& from, const Path& to)> rename;
    // Replaces `to` in one step and flushes nothing: for files whose loss in a power cut costs
    // nothing, since the next write brings them back.
    std::function<std::error_code(const Path& from, const Path& to)> rename_unflushed;
    // Gives `from` the name `to` unless that name is taken (std::errc::file_exists then, and
    // `from` stays), then flushes the folder entry: a file that is never replaced.
    std::function<std::error_code(const Path& from, const Path& to)> rename_new;
    // Swaps the files `from` and `to` name in one step, then flushes the folder entry: the new
    // file takes the name, and the one it replaces is left at `from`, so that nothing is replaced
    // unseen. std::errc::no_such_file_or_directory when `to` names nothing;
    // std::errc::operation_not_supported where the file system cannot swap.
    std::function<std::error_code(const Path& from, const Path& to)> swap;
    std::function<void(const Path& path)> remove;  // best effort
    // kOther with `error` set when the name cannot be examined; kMissing when there is none.
    std::function<FileStatus(const Path& path, std::error_code& error)> status;
    // The status of what `file` is open on (kOther with `error` set when it cannot be told).
    std::function<FileStatus(std::FILE* file, std::error_code& error)> file_status;
};

FileOperations SystemFileOperations();    // the real calls
FileOperations& CurrentFileOperations();  // what the stats file and the journal use now

// Puts other operations in place for its lifetime, then restores the ones before.
class ScopedFileOperations {
public:
    explicit ScopedFileOperations(FileOperations operations);
    ~ScopedFileOperations();
    ScopedFileOperations(const ScopedFileOperations&) = delete;
    ScopedFileOperations& operator=(const ScopedFileOperations&) = delete;

private:
    FileOperations previous_;
};

// The error of opening for reading something that is not a regular file.
std::error_code NotARegularFile();
