#include "persistence/Journal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// --- The few descriptor calls the journal makes, on both platforms ---

#if defined(_WIN32)
using FileStatus = struct _stat64;
constexpr int kReadFlags = _O_RDONLY;
constexpr int kAppendFlags = _O_RDWR | _O_APPEND | _O_CREAT;
int Open(const std::filesystem::path& path, int flags) {
    return _wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int Status(int file, FileStatus& status) {
    return _fstat64(file, &status);
}
bool IsRegular(const FileStatus& status) {
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}
std::int64_t Seek(int file, std::int64_t offset, int whence) {
    return _lseeki64(file, offset, whence);
}
std::int64_t Read(int file, char* into, std::size_t size) {
    return _read(file, into, static_cast<unsigned>(size));
}
std::int64_t Write(int file, const char* data, std::size_t size) {
    return _write(file, data, static_cast<unsigned>(size));
}
int Close(int file) {
    return _close(file);
}
#else
using FileStatus = struct stat;
constexpr int kReadFlags = O_RDONLY;
constexpr int kAppendFlags = O_RDWR | O_APPEND | O_CREAT;
// Non-blocking, so that a FIFO in the journal's place opens at once and is then refused.
int Open(const std::filesystem::path& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
}
int Status(int file, FileStatus& status) {
    return ::fstat(file, &status);
}
bool IsRegular(const FileStatus& status) {
    return S_ISREG(status.st_mode);
}
std::int64_t Seek(int file, std::int64_t offset, int whence) {
    return ::lseek(file, offset, whence);
}
std::int64_t Read(int file, char* into, std::size_t size) {
    std::int64_t got;
    do got = ::read(file, into, size);
    while (got < 0 && errno == EINTR);
    return got;
}
std::int64_t Write(int file, const char* data, std::size_t size) {
    std::int64_t put;
    do put = ::write(file, data, size);
    while (put < 0 && errno == EINTR);
    return put;
}
int Close(int file) {
    return ::close(file);
}
#endif

constexpr std::size_t kPieceSize = std::size_t{1} << 20;
const char* const kNotRegular = "not a regular file";

std::string SystemMessage() {
    return std::generic_category().message(errno);
}

// Closes the descriptor however its caller leaves.
class OpenFile {
public:
    explicit OpenFile(int file) : file_(file) {}
    ~OpenFile() {
        if (file_ >= 0) Close(file_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return file_; }
    int release() { return std::exchange(file_, -1); }

private:
    int file_;
};

// Whether the file holds an odd number of quotes: every complete record has an even number,
// so an odd count means a torn record stopped inside a quoted field. False when unreadable.
bool EndsInsideQuotes(int file) {
    if (Seek(file, 0, SEEK_SET) < 0) return false;
    std::vector<char> piece(kPieceSize);
    bool odd = false;
    for (std::int64_t got; (got = Read(file, piece.data(), piece.size())) > 0;) {
        for (std::int64_t i = 0; i < got; ++i) odd ^= piece[static_cast<std::size_t>(i)] == '"';
    }
    return odd;
}

// What must come before the new records: the header for an empty journal, a line break (after
// a closing quote when one is open) for a torn one, else nothing.
std::string_view Lead(int file, std::int64_t size) {
    if (size == 0) return kJournalHeader;
    char last = '\n';
    if (Seek(file, size - 1, SEEK_SET) < 0 || Read(file, &last, 1) != 1) return {};
    if (last == '\n') return {};
    return EndsInsideQuotes(file) ? "\"\r\n" : "\r\n";
}

}  // namespace

JournalResult AppendToJournal(const std::filesystem::path& journal, std::string_view records) {
    OpenFile file(Open(journal, kAppendFlags));
    if (file.get() < 0) return {SystemMessage()};
    FileStatus status;
    if (Status(file.get(), status) != 0) return {SystemMessage()};
    if (!IsRegular(status)) return {kNotRegular};
    const std::string_view lead = Lead(file.get(), status.st_size);
    std::string joined;
    std::string_view bytes = records;
    if (!lead.empty()) {
        joined.reserve(lead.size() + records.size());
        joined.append(lead).append(records);
        bytes = joined;
    }
    const std::int64_t put = Write(file.get(), bytes.data(), bytes.size());
    if (put < 0) return {SystemMessage()};
    if (static_cast<std::size_t>(put) != bytes.size()) return {"the disk took only part of it"};
    if (Close(file.release()) != 0) return {SystemMessage()};
    return {};
}

JournalResult ReadJournal(const std::filesystem::path& journal, std::string_view pack,
                          const std::function<void(const JournalOutcome&)>& take) {
    OpenFile file(Open(journal, kReadFlags));
    if (file.get() < 0) return {errno == ENOENT ? std::string() : SystemMessage()};
    FileStatus status;
    if (Status(file.get(), status) != 0) return {SystemMessage()};
    if (!IsRegular(status)) return {kNotRegular};

    std::vector<char> piece(kPieceSize);
    std::size_t held = 0;       // bytes of piece not read as records yet
    bool skip_to_line = false;  // a record longer than a whole piece is no outcome: passed over
    for (;;) {
        const std::int64_t got = Read(file.get(), piece.data() + held, piece.size() - held);
        if (got < 0) return {SystemMessage()};
        if (got == 0) return {};  // what is held is a torn last record
        held += static_cast<std::size_t>(got);
        std::size_t used = 0;
        if (skip_to_line) {
            const void* line_break = std::memchr(piece.data(), '\n', held);
            if (line_break == nullptr) {
                held = 0;
                continue;
            }
            used = static_cast<const char*>(line_break) - piece.data() + 1;
            skip_to_line = false;
        }
        used += ReadJournalOutcomes(std::string_view(piece.data() + used, held - used), pack, take);
        if (used == 0 && held == piece.size()) {
            skip_to_line = true;
            used = held;
        }
        std::memmove(piece.data(), piece.data() + used, held - used);
        held -= used;
    }
}
