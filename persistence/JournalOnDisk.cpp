#include "persistence/JournalOnDisk.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "persistence/FileAccess.h"
#include "persistence/FileOperations.h"

namespace {

constexpr std::size_t kPieceSize = std::size_t{1} << 20;
const char* const kNotRegular = "not a regular file";

// Closes the stream however its caller leaves.
class OpenFile {
public:
    explicit OpenFile(std::FILE* file) : file_(file) {}
    ~OpenFile() {
        if (file_ != nullptr) CurrentFileOperations().close(file_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    std::FILE* get() const { return file_; }
    std::FILE* release() { return std::exchange(file_, nullptr); }

private:
    std::FILE* file_;
};

// The size of the open journal, or why it is refused: something other than a regular file is
// never read or written.
std::optional<std::int64_t> SizeOfRegular(std::FILE* file, JournalResult& failure) {
    std::error_code error;
    const FileStatus status = CurrentFileOperations().file_status(file, error);
    if (error)
        failure = {error.message()};
    else if (status.kind != FileStatus::Kind::kRegular)
        failure = {kNotRegular};
    else
        return static_cast<std::int64_t>(status.size);
    return std::nullopt;
}

// Reads the file from its start in pieces, handing `consume` each stretch of unread text; it
// returns how much of it is whole records. What is left at the end is the torn last record,
// given back in `torn` (empty when the file ends on a whole record). A record longer than a
// piece is no record of the journal's: it is passed over up to the next line break, and `torn`
// is nothing then. From `from` on when given, reading at that place (no seek first); with a
// `limit`, no more than that many bytes are read: the end as the file's status told it, which
// takes no further read to find.
JournalResult ReadRecords(std::FILE* file,
                          const std::function<std::size_t(std::string_view)>& consume,
                          std::optional<std::string>& torn,
                          std::optional<std::int64_t> from = std::nullopt,
                          std::optional<std::uint64_t> limit = std::nullopt) {
    FileOperations& files = CurrentFileOperations();
    // One piece per thread, kept: reading the few records another game appended then costs no
    // allocation and no clearing of a whole piece.
    thread_local const std::unique_ptr<char[]> buffer(new char[kPieceSize]);
    const std::span<char> piece(buffer.get(), kPieceSize);
    std::size_t held = 0;       // bytes of piece not consumed yet
    bool skip_to_line = false;  // inside an overlong record
    for (;;) {
        std::size_t wanted = piece.size() - held;
        if (limit && *limit < wanted) wanted = static_cast<std::size_t>(*limit);
        std::error_code error;
        std::size_t got = 0;
        if (wanted > 0 && from)
            got = files.read_at(piece.data() + held, wanted, *from, file, error);
        else if (wanted > 0)
            got = files.read(piece.data() + held, wanted, file, error);
        if (error) return {error.message()};
        if (limit) *limit -= got;
        if (from) *from += static_cast<std::int64_t>(got);
        if (got == 0) {
            if (skip_to_line)
                torn.reset();
            else
                torn.emplace(piece.data(), held);
            return {};
        }
        held += got;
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

// What a journal that holds nothing yet starts with.
std::string NewJournalStart() {
    std::string start(kJournalByteOrderMark);
    start.append(kJournalHeader);
    return start;
}

// What must come before the new records in a journal of `size` bytes: its start when it is
// empty, the end of a torn last record, or nothing.
std::string_view Lead(std::FILE* file, std::int64_t size, const JournalEnd& end,
                      std::string& storage) {
    if (size == 0) {
        storage = NewJournalStart();
        return storage;
    }
    if (size == end.clean_size) return {};
    // Never rewritten, only appended to: after another program's appends, what this one last
    // saw ending on a whole record still does, and only what was added since is read.
    const std::int64_t from = end.clean_size < 0 || size < end.clean_size ? 0 : end.clean_size;
    std::optional<std::string> torn;
    const auto added = static_cast<std::uint64_t>(size - from);
    if (!ReadRecords(file, SkipJournalRecords, torn, from, added).ok() || !torn) return "\r\n";
    if (torn->empty()) return {};
    storage = CloseTornRecord(*torn);
    return storage;
}

// A journal that is not there yet is put in place whole, with its header and `records`, and
// never over one that another program created meanwhile: the header is written once. Gives the
// size created, -1 when another program's journal got the name first, or a failure.
std::int64_t CreateJournal(const std::filesystem::path& journal, std::string_view records,
                           JournalResult& failure) {
    std::string bytes = NewJournalStart();
    bytes.append(records);
    const FileWriteResult created = CreateFileHolding(journal, bytes);
    if (!created.ok() && !created.name_taken) failure = {created.message};
    return created.ok() ? static_cast<std::int64_t>(bytes.size()) : -1;
}

// Appends in one write after what must come first, and closes: `known` is where the journal
// was last seen to end on a whole record.
JournalResult AppendToOpenJournal(OpenFile& file, std::string_view records, std::int64_t known,
                                  JournalEnd& end) {
    JournalResult failure;
    const std::optional<std::int64_t> size = SizeOfRegular(file.get(), failure);
    if (!size) return failure;
    std::string storage;
    const std::string_view lead = Lead(file.get(), *size, {known}, storage);
    std::string joined;
    std::string_view bytes = records;
    if (!lead.empty()) {
        joined.reserve(lead.size() + records.size());
        joined.append(lead).append(records);
        bytes = joined;
    }
    FileOperations& files = CurrentFileOperations();
    std::error_code error;
    const std::size_t put = files.append(bytes.data(), bytes.size(), file.get(), error);
    if (error) return {error.message()};
    if (put != bytes.size()) return {"the disk took only part of it"};
    if (error = files.close(file.release()); error) return {error.message()};
    end.clean_size = *size + static_cast<std::int64_t>(put);
    return {};
}

}  // namespace

JournalResult AppendToJournal(const std::filesystem::path& journal, std::string_view records,
                              JournalEnd& end) {
    const std::int64_t known = std::exchange(end.clean_size, -1);
    FileOperations& files = CurrentFileOperations();
    std::error_code error;
    std::FILE* opened = files.open(journal, "ab", error);
    if (opened == nullptr && error == std::errc::no_such_file_or_directory) {
        JournalResult failure;
        const std::int64_t created = CreateJournal(journal, records, failure);
        if (!failure.ok()) return failure;
        if (created >= 0) {
            end.clean_size = created;
            return {};
        }
        opened = files.open(journal, "ab", error);
    }
    if (opened == nullptr) return {error.message()};
    OpenFile file(opened);
    return AppendToOpenJournal(file, records, known, end);
}

namespace {

// Reads the journal through `consume` (ReadRecords's), and notes where it ends.
JournalResult ReadJournalThrough(const std::filesystem::path& journal,
                                 const std::function<std::size_t(std::string_view)>& consume,
                                 JournalEnd& end) {
    end.clean_size = -1;
    std::error_code error;
    OpenFile file(CurrentFileOperations().open(journal, "rb", error));
    if (file.get() == nullptr) {
        if (error == std::errc::no_such_file_or_directory) return {};
        if (error == NotARegularFile() || error == std::errc::is_a_directory) return {kNotRegular};
        return {error.message()};
    }
    JournalResult failure;
    const std::optional<std::int64_t> size = SizeOfRegular(file.get(), failure);
    if (!size) return failure;
    // The byte-order mark a journal starts with is no part of its first record.
    bool at_start = true;
    const auto after_mark = [&](std::string_view text) -> std::size_t {
        if (!std::exchange(at_start, false)) return consume(text);
        const std::size_t mark = ByteOrderMarkLength(text);
        return mark + consume(text.substr(mark));
    };
    std::optional<std::string> torn;
    const JournalResult read = ReadRecords(file.get(), after_mark, torn);
    if (read.ok()) end.clean_size = CleanSize(*size, torn);
    return read;
}

}  // namespace

JournalResult ReadJournal(const std::filesystem::path& journal, std::string_view pack,
                          const std::function<void(const JournalOutcome&)>& take, JournalEnd& end) {
    return ReadJournalThrough(
        journal, [&](std::string_view text) { return ReadJournalOutcomes(text, pack, take); }, end);
}

JournalResult ReadWholeJournal(const std::filesystem::path& journal,
                               const std::function<void(const JournalEntry&)>& take) {
    JournalEnd unused;  // the writer's own end is only ever learnt by its appends and reads
    return ReadJournalThrough(
        journal, [&](std::string_view text) { return ReadJournalEntries(text, take); }, unused);
}
