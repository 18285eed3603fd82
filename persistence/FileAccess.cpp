#include "persistence/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "persistence/FileOperations.h"

namespace {

std::string LastSystemMessage() {
    return std::generic_category().message(errno);
}

// Reads to the end straight into the string, in growing chunks; false on a read error.
bool ReadAll(std::FILE* file, std::string& bytes) {
    std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + chunk);
        const std::size_t got = std::fread(bytes.data() + had, 1, chunk, file);
        bytes.resize(had + got);
        if (got < chunk) return std::ferror(file) == 0;
        chunk *= 2;
    }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    FileOperations& files = CurrentFileOperations();
    std::FILE* file = files.open(path, "rb");
    if (file == nullptr) return std::nullopt;
    std::string bytes;
    const bool read = ReadAll(file, bytes);
    files.close(file);  // nothing was written, so a failing close loses nothing
    if (!read) return std::nullopt;
    return bytes;
}

FileReplaceResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
    using Failure = FileReplaceResult::Failure;
    FileOperations& files = CurrentFileOperations();
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::FILE* file = files.open(temporary, "wb");
    if (file == nullptr) return {Failure::kCreate, LastSystemMessage()};
    FileReplaceResult result;
    if (files.write(bytes.data(), bytes.size(), file) != bytes.size()) {
        result = {Failure::kWrite, LastSystemMessage()};
        files.close(file);
    } else if (files.close(file) != 0) {
        result = {Failure::kClose, LastSystemMessage()};
    } else if (const std::error_code error = files.rename(temporary, path)) {
        result = {Failure::kRename, error.message()};
    }
    if (!result.ok()) files.remove(temporary);
    return result;
}
