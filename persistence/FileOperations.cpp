#include "persistence/FileOperations.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

// Wide on Windows, so that a folder the code page cannot spell still opens.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#if defined(_WIN32)
    const std::wstring wide_mode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wide_mode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace

FileOperations SystemFileOperations() {
    FileOperations operations;
    operations.open = OpenFile;
    operations.write = [](const void* data, std::size_t size, std::FILE* file) {
        return std::fwrite(data, 1, size, file);
    };
    operations.close = [](std::FILE* file) { return std::fclose(file); };
    operations.rename = [](const std::filesystem::path& from, const std::filesystem::path& to) {
        // Unlike std::rename, this replaces an existing target on every platform.
        std::error_code error;
        std::filesystem::rename(from, to, error);
        return error;
    };
    operations.remove = [](const std::filesystem::path& path) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    };
    return operations;
}

FileOperations& CurrentFileOperations() {
    static FileOperations current = SystemFileOperations();
    return current;
}

ScopedFileOperations::ScopedFileOperations(FileOperations operations)
    : previous_(std::exchange(CurrentFileOperations(), std::move(operations))) {}

ScopedFileOperations::~ScopedFileOperations() {
    CurrentFileOperations() = std::move(previous_);
}
