#pragma once
// The calls that differ between POSIX systems (PlatformFilesPosix.cpp) and Windows
// (PlatformFilesWindows.cpp). Those down to StatusOfOpenFile are the system's side of the
// file-operations seam (FileOperations.h), reached through it; the rest are used by
// FileAccess.cpp directly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "persistence/FileOperations.h"

// An existing regular file for reading; null with `error` set otherwise. Never blocks.
std::FILE* OpenRegularFile(const std::filesystem::path& path, std::error_code& error);

// A new file for writing, created exclusively; std::errc::file_exists when the name is taken.
std::FILE* CreateNewFile(const std::filesystem::path& path, std::error_code& error);

// An existing file for reading from its start and appending, whatever it is, without blocking.
std::FILE* OpenForAppending(const std::filesystem::path& path, std::error_code& error);
// The bytes at the end of a file of OpenForAppending in one system call; the count written.
std::size_t AppendInOneWrite(const void* data, std::size_t size, std::FILE* file,
                             std::error_code& error);

// Reads up to `size` bytes at `offset` of the file (FileOperations::read_at).
std::size_t ReadAt(void* data, std::size_t size, std::int64_t offset, std::FILE* file,
                   std::error_code& error);
std::error_code FlushToDisk(std::FILE* file);  // the C library's buffer, then the system's
// Replaces `to` in one step, then flushes the folder entry.
std::error_code ReplaceDurably(const std::filesystem::path& from, const std::filesystem::path& to);
// Replaces `to` in one step and returns: nothing is flushed.
std::error_code ReplaceUnflushed(const std::filesystem::path& from,
                                 const std::filesystem::path& to);
// Swaps the files `from` and `to` name in one step, then flushes the folder: `to` names the new
// file and `from` the one it replaces, for the caller to look at.
// std::errc::no_such_file_or_directory when `to` names nothing; std::errc::operation_not_supported
// where the file system cannot swap.
std::error_code SwapDurably(const std::filesystem::path& from, const std::filesystem::path& to);
// Gives `from` the name `to` unless it is taken (std::errc::file_exists), then flushes the folder.
std::error_code RenameWithoutReplacing(const std::filesystem::path& from,
                                       const std::filesystem::path& to);
void RemoveFile(const std::filesystem::path& path);  // best effort
// The name's status without following its last link (FileOperations::status).
FileStatus StatusOf(const std::filesystem::path& path, std::error_code& error);
FileStatus StatusOfOpenFile(std::FILE* file,
                            std::error_code& error);  // FileOperations::file_status

// Where `path` leads through its symbolic links, so that a save replaces the target and keeps
// the link; `path` itself when it is no link. A link to a missing file gives that file's path.
std::filesystem::path ResolveSymbolicLinks(const std::filesystem::path& path);

// Gives `file` the permission bits of the file at `model`, when there is one (POSIX only).
void CopyPermissionBits(const std::filesystem::path& model, std::FILE* file);

// --- The stats file's lock (StatsFileLock.h), held through the system ---
// The lock file, opened for reading and writing (read only when it may not be written), created
// when absent; never blocks.
std::FILE* OpenLockFile(const std::filesystem::path& path, std::error_code& error);
// Takes the system's lock of the file for this handle without waiting:
// std::errc::operation_would_block while another handle holds it. The system releases it when
// the handle is closed or its process ends, however it ends.
std::error_code TryLockFile(std::FILE* file);
void UnlockFile(std::FILE* file);  // before the handle is closed
// The lock file's content becomes `holder`, what was there before gone.
std::error_code WriteLockHolder(std::FILE* file, std::string_view holder);

unsigned long CurrentProcessId();  // names temporary files that no other process uses
// Whether no process of this id runs any more; false when that cannot be told.
bool ProcessIsGone(unsigned long id);
