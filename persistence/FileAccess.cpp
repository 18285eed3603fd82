#include "persistence/FileAccess.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <system_error>

#include "persistence/FileOperations.h"
#include "persistence/PlatformFiles.h"

namespace {

using Failure = FileWriteResult::Failure;

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr int kNamesToTry = 1000;
// A temporary file whose writer cannot be told apart from a running one is left this long.
constexpr std::chrono::hours kTemporaryFileLifetime{24};

using Name = std::filesystem::path::string_type;

Name NameOf(std::string_view ascii) {
    return Name(ascii.begin(), ascii.end());
}

// The process that wrote a temporary file of a save or a kept copy beside the file `base`, when
// `name` is one: "<base>.tmp-<process id>-<n>", "<base>.before-reset.tmp-<process id>-<n>".
// Names of older versions, "<base>.tmp" and "<base>.before-reset.tmp", give 0: no process known.
std::optional<unsigned long> TemporaryFileWriter(const Name& name, const Name& base) {
    for (const std::string_view kind : {std::string_view(""), std::string_view(".before-reset")}) {
        const Name prefix = base + NameOf(kind) + NameOf(kTemporarySuffix);
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.size() == prefix.size()) return 0ul;
        if (name[prefix.size()] != '-') continue;
        unsigned long writer = 0;
        std::size_t at = prefix.size() + 1;
        for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at)
            writer = writer * 10 + static_cast<unsigned long>(name[at] - '0');
        if (at == prefix.size() + 1 || at == name.size() || name[at] != '-') continue;
        return writer;
    }
    return std::nullopt;
}

std::filesystem::path WithSuffix(std::filesystem::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

// Reads to the end straight into the string: a file of known size in one read of a byte more
// than it holds (the short read is its end), without growing the string again and again; a file
// that grew meanwhile, or whose size is not told, in growing chunks.
std::error_code ReadAll(std::FILE* file, std::string& bytes) {
    FileOperations& files = CurrentFileOperations();
    std::size_t chunk = 64 * 1024;
    std::error_code status_error;
    const FileStatus status = files.file_status(file, status_error);
    if (!status_error && status.kind == FileStatus::Kind::kRegular && status.size >= chunk &&
        status.size < bytes.max_size() / 2)
        chunk = static_cast<std::size_t>(status.size) + 1;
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

// The `attempt`th name beside `target` for a kept file: target + suffix, then ".2", ".3"...
std::filesystem::path NameBeside(const std::filesystem::path& target, const std::string& suffix,
                                 int attempt) {
    return WithSuffix(target, attempt == 0 ? suffix : suffix + "." + std::to_string(attempt + 1));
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

namespace {

using Rename =
    std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>;

// Writes `bytes` to a temporary file of this process beside `target`, then has `rename` give it
// the target's name; the temporary file is removed on any failure.
FileWriteResult WriteThenRename(const std::filesystem::path& target, std::string_view bytes,
                                Durability durability, const Rename& rename) {
    // With the process id: a name no other save uses, whichever thread saves.
    static std::atomic<unsigned long> saves = 0;
    const std::string prefix =
        std::string(kTemporarySuffix) + "-" + std::to_string(CurrentProcessId()) + "-";
    FileWriteResult result;
    std::FILE* file = CreateFirstFree(
        [&](int) { return WithSuffix(target, prefix + std::to_string(++saves)); }, result);
    if (file == nullptr) return result;
    CopyPermissionBits(target, file);
    result = FillNewFile(file, bytes, result, durability);
    if (result.ok()) {
        // Taken before the rename: once the file has the name, someone else may replace it.
        std::error_code ignored;  // a status not told reads as changed at the next look
        result.written = CurrentFileOperations().status(result.file, ignored);
        if (std::error_code error = rename(result.file, target)) {
            result = {Failure::kRename, error.message(), result.file,
                      error == std::errc::file_exists};
        }
    }
    if (!result.ok()) CurrentFileOperations().remove(result.file);
    return result;
}

}  // namespace

FileWriteResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                                    Durability durability) {
    const FileOperations& files = CurrentFileOperations();
    return WriteThenRename(
        ResolveSymbolicLinks(path), bytes, durability,
        durability == Durability::kFlushed ? files.rename : files.rename_unflushed);
}

FileWriteResult SwapFileContents(const std::filesystem::path& path, std::string_view bytes) {
    FileOperations& files = CurrentFileOperations();
    constexpr int kTries = 3;  // a name taken between a failed swap and the rename: swap again
    bool swapped = false;
    const auto place = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        std::error_code error;
        for (int tried = 0; tried < kTries; ++tried) {
            error = files.swap(from, to);
            if (!error) {
                swapped = true;
                return error;
            }
            if (error == std::errc::operation_not_supported) return files.rename(from, to);
            if (error != std::errc::no_such_file_or_directory) return error;
            error = files.rename_new(from, to);
            if (error != std::errc::file_exists) return error;
        }
        return error;
    };
    FileWriteResult result =
        WriteThenRename(ResolveSymbolicLinks(path), bytes, Durability::kFlushed, place);
    if (result.ok() && swapped) {
        std::error_code ignored;  // a status not told reads as another file than the one read
        result.swapped = true;
        result.displaced = files.status(result.file, ignored);
    }
    return result;
}

FileWriteResult CreateFileHolding(const std::filesystem::path& path, std::string_view bytes) {
    return WriteThenRename(ResolveSymbolicLinks(path), bytes, Durability::kFlushed,
                           CurrentFileOperations().rename_new);
}

FileWriteResult KeepCopyBeside(const std::filesystem::path& path, const std::string& suffix,
                               std::string_view bytes) {
    const std::filesystem::path target = ResolveSymbolicLinks(path);
    FileOperations& files = CurrentFileOperations();
    // Written whole under a temporary name, then given the first free name: a copy is never
    // seen, nor left by a power cut, half written.
    std::filesystem::path kept;
    const auto give_name = [&](const std::filesystem::path& from, const std::filesystem::path&) {
        std::error_code error;
        for (int attempt = 0; attempt < kNamesToTry; ++attempt) {
            kept = NameBeside(target, suffix, attempt);
            error = files.rename_new(from, kept);
            if (error != std::errc::file_exists) break;
        }
        return error;
    };
    FileWriteResult result = WriteThenRename(target, bytes, Durability::kFlushed, give_name);
    if (result.ok() || !kept.empty()) {
        result.file = kept;
        return result;
    }
    // Failed before a name was tried: the line names the one it would have had.
    for (int attempt = 0; attempt < kNamesToTry; ++attempt) {
        result.file = NameBeside(target, suffix, attempt);
        std::error_code ignored;
        if (files.status(result.file, ignored).kind == FileStatus::Kind::kMissing) break;
    }
    return result;
}

std::error_code MoveBeside(const std::filesystem::path& path, const std::string& suffix,
                           const std::filesystem::path& from, std::filesystem::path& kept) {
    const std::filesystem::path target = ResolveSymbolicLinks(path);
    std::error_code error;
    for (int attempt = 0; attempt < kNamesToTry; ++attempt) {
        kept = NameBeside(target, suffix, attempt);
        error = CurrentFileOperations().rename_new(from, kept);
        if (error != std::errc::file_exists) break;
    }
    return error;
}

void RemoveLeftoverTemporaryFiles(const std::filesystem::path& path) {
    using Clock = std::chrono::system_clock;
    const std::filesystem::path target = ResolveSymbolicLinks(path);
    const Name base = target.filename().native();
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
    FileOperations& files = CurrentFileOperations();
    std::error_code error;
    std::filesystem::directory_iterator entries(
        target.parent_path().empty() ? "." : target.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::optional<unsigned long> writer =
            TemporaryFileWriter(entries->path().filename().native(), base);
        if (!writer) continue;
        std::error_code status_error;
        const FileStatus status = files.status(entries->path(), status_error);
        if (status.kind != FileStatus::Kind::kRegular) continue;
        const bool old = now - std::chrono::nanoseconds(status.modified) > kTemporaryFileLifetime;
        if (old || (*writer != 0 && ProcessIsGone(*writer))) files.remove(entries->path());
    }
}
