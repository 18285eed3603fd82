#pragma once
// The file-system calls behind the stats file, replaceable so that tests can make any one of
// them fail (a full disk, a failing close, a rename refused). Failures report through errno,
// or through the returned error code for rename.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

struct FileOperations {
    using Path = std::filesystem::path;
    std::function<std::FILE*(const Path& path, const char* mode)> open;  // null: failed
    std::function<std::size_t(const void* data, std::size_t size, std::FILE* file)> write;
    std::function<int(std::FILE* file)> close;  // EOF: failed; the handle is gone either way
    std::function<std::error_code(const Path& from, const Path& to)> rename;
    std::function<void(const Path& path)> remove;  // best effort
};

FileOperations SystemFileOperations();    // the real calls; rename replaces its target
FileOperations& CurrentFileOperations();  // what the stats file uses now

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
