// The file-system calls on Windows: wide paths throughout, so that a folder the code page cannot
// spell still opens. The POSIX form is PlatformFilesPosix.cpp.
#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "persistence/FileOperations.h"
#include "persistence/PlatformFiles.h"

namespace {

// Sets the error of a failed open and gives its null stream.
std::FILE* Failed(std::error_code& error, std::error_code reason) {
    error = reason;
    return nullptr;
}

// The system's own text for a Win32 error (a sharing violation reads as such, where the C
// runtime would only say "Permission denied").
class WindowsErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "halvaren.windows"; }
    std::string message(int code) const override {
        char* text = nullptr;
        const DWORD size = FormatMessageA(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
        std::string message =
            size > 0 ? std::string(text, size) : "Windows error " + std::to_string(code);
        if (text != nullptr) LocalFree(text);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                    message.back() == ' ' || message.back() == '.')) {
            message.pop_back();
        }
        return message;
    }
};

std::error_code LastWindowsError() {
    static const WindowsErrorCategory category;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
        return std::make_error_code(std::errc::file_exists);  // a name to pass over
    }
    return {static_cast<int>(code), category};
}

std::error_code LastCError() {
    return {errno, std::generic_category()};
}

// The handle as a C stream; closes the handle when that fails.
std::FILE* AsStream(HANDLE handle, int flags, const char* mode, std::error_code& error) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        return Failed(error, LastCError());
    }
    std::FILE* file = _fdopen(fd, mode);
    if (file == nullptr) {
        error = LastCError();
        _close(fd);
    }
    return file;
}

}  // namespace

// Checked before opening (a folder) and after (a device or a pipe behind the name).
std::FILE* OpenRegularFile(const std::filesystem::path& path, std::error_code& error) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failed(error, LastWindowsError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return Failed(error, std::make_error_code(std::errc::is_a_directory));
    }
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(error, LastWindowsError());
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return Failed(error, NotARegularFile());
    }
    return AsStream(handle, _O_RDONLY | _O_BINARY, "rb", error);
}

std::FILE* CreateNewFile(const std::filesystem::path& path, std::error_code& error) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(error, LastWindowsError());
    return AsStream(handle, _O_WRONLY | _O_BINARY, "wb", error);
}

// FILE_APPEND_DATA without FILE_WRITE_DATA: the system puts every write at the end, as one.
std::FILE* OpenForAppending(const std::filesystem::path& path, std::error_code& error) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(error, LastWindowsError());
    return AsStream(handle, _O_APPEND | _O_BINARY, "r+b", error);
}

// Past the stream's buffer, straight to the handle: the C runtime may split a write.
std::size_t AppendInOneWrite(const void* data, std::size_t size, std::FILE* file,
                             std::error_code& error) {
    error.clear();
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    DWORD put = 0;
    if (WriteFile(handle, data, static_cast<DWORD>(size), &put, nullptr)) return put;
    error = LastWindowsError();
    return 0;
}

// A seek and a read: Windows has no read at a place that leaves the handle's own place alone,
// and appends go to the end whatever it is.
std::size_t ReadAt(void* data, std::size_t size, std::int64_t offset, std::FILE* file,
                   std::error_code& error) {
    error.clear();
    if (_fseeki64(file, offset, SEEK_SET) != 0) {
        error = LastCError();
        return 0;
    }
    const std::size_t got = std::fread(data, 1, size, file);
    if (got < size && std::ferror(file)) error = LastCError();
    return got;
}

std::error_code FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) return LastCError();
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (!FlushFileBuffers(handle)) return LastWindowsError();
    return {};
}

namespace {

// Another program may hold the file for a moment (a sync client, an antivirus, a backup tool,
// streaming software reading a stream file): the replace is tried again for up to half a second
// before it fails. Files are replaced on the plugin's background writer, never on the game's
// thread, so no frame waits for it.
std::error_code ReplaceRetryingWhileHeld(const std::filesystem::path& from,
                                         const std::filesystem::path& to, DWORD flags) {
    constexpr int kTries = 20;
    constexpr DWORD kPauseMs = 25;
    for (int tried = 1;; ++tried) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | flags)) return {};
        const DWORD code = GetLastError();
        const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
                          code == ERROR_LOCK_VIOLATION;
        if (!held || tried == kTries) return LastWindowsError();
        Sleep(kPauseMs);
    }
}

}  // namespace

// Write-through: the call returns once the folder entry is on the disk.
std::error_code ReplaceDurably(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ReplaceRetryingWhileHeld(from, to, MOVEFILE_WRITE_THROUGH);
}

std::error_code ReplaceUnflushed(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
    return ReplaceRetryingWhileHeld(from, to, 0);
}

// ReplaceFileW keeps the replaced file under a backup name, which then takes the name `from`.
// A replacement that moved the replaced file aside but could not take its name puts it back.
std::error_code SwapDurably(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::filesystem::path backup = std::filesystem::path(from) += L".replaced";
    constexpr int kTries = 20;
    constexpr DWORD kPauseMs = 25;
    for (int tried = 1;; ++tried) {
        if (ReplaceFileW(to.c_str(), from.c_str(), backup.c_str(), REPLACEFILE_WRITE_THROUGH,
                         nullptr, nullptr))
            break;
        const DWORD code = GetLastError();
        if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            MoveFileExW(backup.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
        if (code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED ||
            code == ERROR_INVALID_PARAMETER)
            return std::make_error_code(std::errc::operation_not_supported);
        const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
                          code == ERROR_LOCK_VIOLATION || code == ERROR_UNABLE_TO_REMOVE_REPLACED;
        SetLastError(code);
        if (!held || tried == kTries) return LastWindowsError();
        Sleep(kPauseMs);
    }
    if (!MoveFileExW(backup.c_str(), from.c_str(), MOVEFILE_WRITE_THROUGH))
        return LastWindowsError();
    return {};
}

// Without MOVEFILE_REPLACE_EXISTING a taken name fails (ERROR_ALREADY_EXISTS: file_exists).
std::error_code RenameWithoutReplacing(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return LastWindowsError();
    return {};
}

void RemoveFile(const std::filesystem::path& path) {
    DeleteFileW(path.c_str());
}

namespace {
FileStatus StatusOfHandle(HANDLE handle, std::error_code& error);
}  // namespace

FileStatus StatusOf(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    FileStatus status;
    const HANDLE handle = CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastWindowsError();
        if (error == std::errc::no_such_file_or_directory) {
            error.clear();
        } else {
            status.kind = FileStatus::Kind::kOther;
        }
        return status;
    }
    status = StatusOfHandle(handle, error);
    CloseHandle(handle);
    return status;
}

FileStatus StatusOfOpenFile(std::FILE* file, std::error_code& error) {
    error.clear();
    return StatusOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), error);
}

namespace {

FileStatus StatusOfHandle(HANDLE handle, std::error_code& error) {
    FileStatus status;
    status.kind = FileStatus::Kind::kOther;
    if (GetFileType(handle) != FILE_TYPE_DISK) return status;  // a device or a pipe
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        error = LastWindowsError();
        return status;
    }
    constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((info.dwFileAttributes & kNotAFile) == 0) status.kind = FileStatus::Kind::kRegular;
    status.volume = info.dwVolumeSerialNumber;
    status.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    // FILETIME counts 100 ns from 1601; 11644473600 s lie between 1601 and 1970.
    const std::int64_t ticks =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
    status.modified = (ticks - 116444736000000000) * 100;
    status.read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return status;
}

}  // namespace

// Only a reparse point is followed: the final path of any other file is its own, and would only
// be spelled differently ("\\?\C:\...").
std::filesystem::path ResolveSymbolicLinks(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return path;
    }
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return path;
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD size = GetFinalPathNameByHandleW(handle, final_path.data(),
                                           static_cast<DWORD>(final_path.size()), 0);
    if (size >= final_path.size()) {
        final_path.resize(size);
        size = GetFinalPathNameByHandleW(handle, final_path.data(),
                                         static_cast<DWORD>(final_path.size()), 0);
    }
    CloseHandle(handle);
    if (size == 0 || size >= final_path.size()) return path;
    final_path.resize(size);
    return final_path;
}

void CopyPermissionBits(const std::filesystem::path&, std::FILE*) {
    // Windows keeps no permission bits; a read-only file refuses to be replaced anyway.
}

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(GetCurrentProcessId());
}

bool ProcessIsGone(unsigned long id) {
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such id
    DWORD code = 0;
    const bool exited = GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
    CloseHandle(process);
    return exited;
}

namespace {

// Windows locks are mandatory: the byte locked lies far past the holder's name, so that others
// may still read who holds it. SQLite locks beyond its content for the same reason.
constexpr DWORD kLockedByteOffset = 0x40000000;

HANDLE HandleOf(std::FILE* file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

}  // namespace

std::FILE* OpenLockFile(const std::filesystem::path& path, std::error_code& error) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return AsStream(handle, _O_RDWR | _O_BINARY, "r+b", error);
    if (GetLastError() != ERROR_ACCESS_DENIED) return Failed(error, LastWindowsError());
    handle = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(error, LastWindowsError());
    return AsStream(handle, _O_RDONLY | _O_BINARY, "rb", error);
}

std::error_code TryLockFile(std::FILE* file) {
    OVERLAPPED at{};
    at.Offset = kLockedByteOffset;
    if (LockFileEx(HandleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &at))
        return {};
    if (GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING)
        return std::make_error_code(std::errc::operation_would_block);
    return LastWindowsError();
}

void UnlockFile(std::FILE* file) {
    OVERLAPPED at{};
    at.Offset = kLockedByteOffset;
    UnlockFileEx(HandleOf(file), 0, 1, 0, &at);
}

// Left as it is when it names the holder already: a write would make the next flush of the
// stats file wait for it too.
std::error_code WriteLockHolder(std::FILE* file, std::string_view holder) {
    const HANDLE handle = HandleOf(file);
    LARGE_INTEGER start{};
    char held[64];
    DWORD got = 0;
    if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) &&
        ReadFile(handle, held, sizeof held, &got, nullptr) && std::string_view(held, got) == holder)
        return {};
    DWORD put = 0;
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle) ||
        !WriteFile(handle, holder.data(), static_cast<DWORD>(holder.size()), &put, nullptr))
        return LastWindowsError();
    return {};
}

#endif  // _WIN32
