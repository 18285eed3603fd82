#pragma once
// Whole-file reads, replacements and kept copies, through CurrentFileOperations(). A
// replacement never leaves half a file: the bytes go to a temporary file of this process beside
// the file, are flushed to the disk, and the temporary file is renamed over the file.
#include <filesystem>
#include <string>
#include <string_view>

#include "persistence/FileOperations.h"

struct FileReadResult {
    enum class Outcome { kRead, kMissing, kUnreadable };
    Outcome outcome = Outcome::kRead;
    std::string bytes;    // the whole file, when read
    std::string message;  // the system's reason, when unreadable
};

// Only "no such file" is kMissing; anything else that keeps the bytes from being read (no
// access, a lock, an I/O error, a folder, a FIFO or a device in place of the file) is
// kUnreadable.
FileReadResult ReadWholeFile(const std::filesystem::path& path);

// What went wrong in a replacement or a kept copy, if anything.
struct FileWriteResult {
    enum class Failure { kNone, kCreate, kWrite, kFlush, kClose, kRename };
    Failure failure = Failure::kNone;
    std::string message;         // the system's message for the failure
    std::filesystem::path file;  // the file written: the temporary file or the kept copy
    bool name_taken = false;     // CreateFileHolding: another file got the name first
    // A replacement's file as it was given the name (a rename keeps its identity, size and time):
    // what a later look at the name finds while no one else has written it since.
    FileStatus written{};
    // SwapFileContents: whether the file the name held was swapped out to `file`, where the
    // caller looks at it (`displaced`) and removes it. False with a kMissing `displaced`: the name
    // held nothing; false otherwise: the file system cannot swap, and it was replaced unseen.
    bool swapped = false;
    FileStatus displaced{};
    bool ok() const { return failure == Failure::kNone; }
};

// Whether a replacement reaches the disk before it returns. An unflushed one still never leaves
// half a file, but a power cut may lose it: for files the next write brings back anyway.
enum class Durability { kFlushed, kUnflushed };

// Replaces the content of the file `path` leads to (through its symbolic links, which stay),
// keeping its permission bits. On a failure the temporary file is removed and the file is left
// as it was.
FileWriteResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                                    Durability durability = Durability::kFlushed);

// ReplaceFileContents, but the file the name held is swapped out, not destroyed: `file` then
// names it (see FileWriteResult::swapped). A name that held nothing is given without replacing
// what may get there first; where the file system cannot swap, the file is replaced as by
// ReplaceFileContents. Always flushed.
FileWriteResult SwapFileContents(const std::filesystem::path& path, std::string_view bytes);

// Puts a new file holding `bytes` at the name `path` leads to, whole and in one step (written
// to a temporary file as a replacement is, then given the name), unless the name is taken: a
// file that is there, or that got there first, is never replaced. kRename with `name_taken` set
// then, the temporary file removed.
FileWriteResult CreateFileHolding(const std::filesystem::path& path, std::string_view bytes);

// Writes `bytes` to a new file beside `path`, named path + `suffix`, or when that name is taken
// path + suffix + ".2", ".3" and so on: an earlier copy is never overwritten. The copy gets the
// file's permission bits. `file` names the copy.
FileWriteResult KeepCopyBeside(const std::filesystem::path& path, const std::string& suffix,
                               std::string_view bytes);

// Moves `from` to the first free name beside `path` that KeepCopyBeside would give a copy,
// never over a file; `kept` names it. The error of the last try, none when moved.
std::error_code MoveBeside(const std::filesystem::path& path, const std::string& suffix,
                           const std::filesystem::path& from, std::filesystem::path& kept);

// Removes the temporary files of saves and copies that never finished beside `path`
// (path + ".tmp-<process id>-<n>", path + ".before-reset.tmp-<process id>-<n>"): only those whose
// process is gone, or that are older than a day, so that a save running now keeps its own. A name
// with no process id (path + ".tmp", of older versions) goes by its age alone.
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& path);
