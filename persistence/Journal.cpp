#include "persistence/Journal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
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

// Reads the file from its start in pieces, handing `consume` each stretch of unread text; it
// returns how much of it is whole records. What is left at the end is the torn last record,
// given back in `torn` (empty when the file ends on a whole record). A record longer than a
// piece is no record of the journal's: it is passed over up to the next line break, and `torn`
// is nothing then.
JournalResult ReadRecords(int file, const std::function<std::size_t(std::string_view)>& consume,
                          std::optional<std::string>& torn) {
    std::vector<char> piece(kPieceSize);
    std::size_t held = 0;       // bytes of piece not consumed yet
    bool skip_to_line = false;  // inside an overlong record
    for (;;) {
        const std::int64_t got = Read(file, piece.data() + held, piece.size() - held);
        if (got < 0) return {SystemMessage()};
        if (got == 0) {
            if (skip_to_line)
                torn.reset();
            else
                torn.emplace(piece.data(), held);
            return {};
        }
        held += static_cast<std::size_t>(got);
        std::size_t used = 0;
        if (skip_to_line) {
            const void* line_break = std::memchr(piece.data(), '\n', held);
            if (line_break == nullptr) {
                held = 0;
                continue;
            }
            used =
                static_cast<std::size_t>(static_cast<const char*>(line_break) - piece.data()) + 1;
            skip_to_line = false;
        }
        used += consume(std::string_view(piece.data() + used, held - used));
        if (used == 0 && held == piece.size()) {
            skip_to_line = true;
            used = held;
        }
        std::memmove(piece.data(), piece.data() + used, held - used);
        held -= used;
    }
}

// The file's size when the read ended on a whole record, else not known.
std::int64_t CleanSize(std::int64_t size, const std::optional<std::string>& torn) {
    return torn && torn->empty() ? size : -1;
}

// What must come before the new records in a journal of `size` bytes: the header when it is
// empty, the end of a torn last record, or nothing.
std::string_view Lead(int file, std::int64_t size, const JournalEnd& end, std::string& storage) {
    if (size == 0) return kJournalHeader;
    if (size == end.clean_size) return {};
    std::optional<std::string> torn;
    if (!ReadRecords(file, SkipJournalRecords, torn).ok() || !torn) return "\r\n";
    if (torn->empty()) return {};
    storage = CloseTornRecord(*torn);
    return storage;
}

}  // namespace

JournalResult AppendToJournal(const std::filesystem::path& journal, std::string_view records,
                              JournalEnd& end) {
    const std::int64_t known = std::exchange(end.clean_size, -1);
    OpenFile file(Open(journal, kAppendFlags));
    if (file.get() < 0) return {SystemMessage()};
    FileStatus status;
    if (Status(file.get(), status) != 0) return {SystemMessage()};
    if (!IsRegular(status)) return {kNotRegular};
    std::string storage;
    const std::string_view lead = Lead(file.get(), status.st_size, {known}, storage);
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
    end.clean_size = status.st_size + put;
    return {};
}

JournalResult ReadJournal(const std::filesystem::path& journal, std::string_view pack,
                          const std::function<void(const JournalOutcome&)>& take, JournalEnd& end) {
    end.clean_size = -1;
    OpenFile file(Open(journal, kReadFlags));
    if (file.get() < 0) return {errno == ENOENT ? std::string() : SystemMessage()};
    FileStatus status;
    if (Status(file.get(), status) != 0) return {SystemMessage()};
    if (!IsRegular(status)) return {kNotRegular};
    std::optional<std::string> torn;
    const JournalResult read = ReadRecords(
        file.get(), [&](std::string_view text) { return ReadJournalOutcomes(text, pack, take); },
        torn);
    if (read.ok()) end.clean_size = CleanSize(status.st_size, torn);
    return read;
}
