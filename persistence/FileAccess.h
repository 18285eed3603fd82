#pragma once
// Whole-file reads and replacements, through CurrentFileOperations().
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The file's bytes; nothing when it cannot be opened or read to the end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// What went wrong in a replacement, if anything.
struct FileReplaceResult {
    enum class Failure { kNone, kCreate, kWrite, kClose, kRename };
    Failure failure = Failure::kNone;
    std::string message;  // the system's message for the failure
    bool ok() const { return failure == Failure::kNone; }
};

// Replaces the file's content with `bytes` so that a crash or a failure at any step leaves
// either the old file or the new one whole: the bytes go to path + ".tmp" beside it, every
// write and the close are checked, then the temporary file is renamed over the file. On a
// failure the temporary file is removed and the file is left as it was.
FileReplaceResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);
