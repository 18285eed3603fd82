/*
 * Fills a table of callable file operations with the system's calls and keeps the one table in use
 * for the whole process. Callers reach it through CurrentFileOperations(), so a
 * ScopedFileOperations changes what they all call until it ends. Stream reads, writes and closes
 * are wrapped here; the rest goes to PlatformFiles.h.
 */
#include "persistence/FileOperations.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "persistence/PlatformFiles.h"

namespace {

class FileKindCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "halvaren.file_kind"; }
    std::string message(int) const override { return "Not a regular file"; }
};

// Call it straight after the failing call: a later library call may overwrite errno.
std::error_code LastCError() {
    return {errno, std::generic_category()};
}

}  // namespace

std::error_code NotARegularFile() {
    // Error codes compare their category by address, so this one object must serve every call. The
    // value is 1 because 0 would test as no error.
    static const FileKindCategory category;
    return {1, category};
}

FileOperations SystemFileOperations() {
    FileOperations operations;
    operations.open = [](const std::filesystem::path& path, const char* mode,
                         std::error_code& error) -> std::FILE* {
        error.clear();
        if (std::strcmp(mode, "rb") == 0) return OpenRegularFile(path, error);
        if (std::strcmp(mode, "wbx") == 0) return CreateNewFile(path, error);
        if (std::strcmp(mode, "ab") == 0) return OpenForAppending(path, error);
        error = std::make_error_code(std::errc::invalid_argument);
        return nullptr;
    };
    operations.read = [](void* data, std::size_t size, std::FILE* file, std::error_code& error) {
        const std::size_t got = std::fread(data, 1, size, file);
        // A short count alone may be the end of the file: 10 bytes got of 100 asked leaves `error`
        // as the caller passed it.
        if (got < size && std::ferror(file)) error = LastCError();
        return got;
    };
    operations.read_at = ReadAt;
    operations.write = [](const void* data, std::size_t size, std::FILE* file) {
        return std::fwrite(data, 1, size, file) == size ? std::error_code() : LastCError();
    };
    operations.append = AppendInOneWrite;
    operations.flush = FlushToDisk;
    operations.close = [](std::FILE* file) {
        // Closing writes out what the stream still buffers, so a failed write may first show here.
        return std::fclose(file) == 0 ? std::error_code() : LastCError();
    };
    operations.rename = ReplaceDurably;
    operations.rename_unflushed = ReplaceUnflushed;
    operations.rename_new = RenameWithoutReplacing;
    operations.swap = SwapDurably;
    operations.remove = RemoveFile;
    operations.status = StatusOf;
    operations.file_status = StatusOfOpenFile;
    return operations;
}

FileOperations& CurrentFileOperations() {
    static FileOperations current = SystemFileOperations();
    return current;
}

// Assigns into the shared table, so references already held see the change; nested scopes must end
// in reverse order.
ScopedFileOperations::ScopedFileOperations(FileOperations operations)
    : previous_(std::exchange(CurrentFileOperations(), std::move(operations))) {}

ScopedFileOperations::~ScopedFileOperations() {
    CurrentFileOperations() = std::move(previous_);
}
