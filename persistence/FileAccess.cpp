#include "persistence/FileAccess.h"

#include <atomic>
#include <cstdio>
#include <system_error>

#include "persistence/FileOperations.h"
#include "persistence/PlatformFiles.h"

namespace {

using Failure = FileWriteResult::Failure;

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr int kNamesToTry = 1000;

std::filesystem::path WithSuffix(std::filesystem::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

// Reads to the end straight into the string, in growing chunks.
std::error_code ReadAll(std::FILE* file, std::string& bytes) {
    FileOperations& files = CurrentFileOperations();
    std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + chunk);
        std::error_code error;
        const std::size_t got = files.read(bytes.data() + had, chunk, file, error);
        bytes.resize(had + got);
        if (error || got < chunk) return error;
        chunk *= 2;
    }
}

// Writes the bytes into `file`, just created, and closes it; `result` says what failed.
FileWriteResult FillNewFile(std::FILE* file, std::string_view bytes, FileWriteResult result,
                            Durability durability = Durability::kFlushed) {
    FileOperations& files = CurrentFileOperations();
    if (std::error_code error = files.write(bytes.data(), bytes.size(), file)) {
        files.close(file);
        return {Failure::kWrite, error.message(), result.file};
    }
    if (durability == Durability::kFlushed) {
        if (std::error_code error = files.flush(file)) {
            files.close(file);
            return {Failure::kFlush, error.message(), result.file};
        }
    }
    if (std::error_code error = files.close(file)) {
        return {Failure::kClose, error.message(), result.file};
    }
    return result;
}

// Creates the first free name of `names(0)`, `names(1)`... exclusively.
template <typename Names>
std::FILE* CreateFirstFree(Names names, FileWriteResult& result) {
    FileOperations& files = CurrentFileOperations();
    std::error_code error;
    for (int attempt = 0; attempt < kNamesToTry; ++attempt) {
        result.file = names(attempt);
        if (std::FILE* file = files.open(result.file, "wbx", error)) return file;
        if (error != std::errc::file_exists) break;
    }
    result.failure = Failure::kCreate;
    result.message = error.message();
    return nullptr;
}

}  // namespace

FileReadResult ReadWholeFile(const std::filesystem::path& path) {
    using Outcome = FileReadResult::Outcome;
    FileOperations& files = CurrentFileOperations();
    std::error_code error;
    std::FILE* file = files.open(path, "rb", error);
    if (file == nullptr) {
        if (error == std::errc::no_such_file_or_directory) return {Outcome::kMissing, {}, {}};
        return {Outcome::kUnreadable, {}, error.message()};
    }
    FileReadResult result;
    error = ReadAll(file, result.bytes);
    files.close(file);  // nothing was written, so a failing close loses nothing
    if (error) return {Outcome::kUnreadable, {}, error.message()};
    return result;
}

FileWriteResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                                    Durability durability) {
    // With the process id: a name no other save uses, whichever thread saves.
    static std::atomic<unsigned long> saves = 0;
    const std::filesystem::path target = ResolveSymbolicLinks(path);
    const std::string prefix =
        std::string(kTemporarySuffix) + "-" + std::to_string(CurrentProcessId()) + "-";
    FileWriteResult result;
    std::FILE* file = CreateFirstFree(
        [&](int) { return WithSuffix(target, prefix + std::to_string(++saves)); }, result);
    if (file == nullptr) return result;
    CopyPermissionBits(target, file);
    FileOperations& files = CurrentFileOperations();
    result = FillNewFile(file, bytes, result, durability);
    if (result.ok()) {
        const auto& rename =
            durability == Durability::kFlushed ? files.rename : files.rename_unflushed;
        if (std::error_code error = rename(result.file, target)) {
            result = {Failure::kRename, error.message(), result.file};
        }
    }
    if (!result.ok()) files.remove(result.file);
    return result;
}

FileWriteResult KeepCopyBeside(const std::filesystem::path& path, const std::string& suffix,
                               std::string_view bytes) {
    const std::filesystem::path target = ResolveSymbolicLinks(path);
    FileWriteResult result;
    std::FILE* file = CreateFirstFree(
        [&](int attempt) {
            return WithSuffix(target,
                              attempt == 0 ? suffix : suffix + "." + std::to_string(attempt + 1));
        },
        result);
    if (file == nullptr) return result;
    result = FillNewFile(file, bytes, result);
    if (!result.ok()) CurrentFileOperations().remove(result.file);  // half a copy is no copy
    return result;
}

void RemoveLeftoverTemporaryFiles(const std::filesystem::path& path) {
    const std::filesystem::path target = ResolveSymbolicLinks(path);
    using Name = std::filesystem::path::string_type;
    const Name leftover =
        target.filename().native() + Name(kTemporarySuffix.begin(), kTemporarySuffix.end());
    const Name numbered = leftover + Name(1, '-');
    std::error_code error;
    std::filesystem::directory_iterator entries(
        target.parent_path().empty() ? "." : target.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path file_name = entries->path().filename();
        const Name& name = file_name.native();
        if (name != leftover && name.rfind(numbered, 0) != 0) continue;
        std::error_code kind_error;
        if (entries->is_regular_file(kind_error)) CurrentFileOperations().remove(entries->path());
    }
}
