/*
 * Unpacks a ZIP archive held in memory into a map from entry name to contents. ReadZipEntries
 * finds the end record, walks the central directory it points to, and follows each record to its
 * data, reading numbers through Little and expanding deflated entries through Inflate. A failed
 * check gives nothing at all rather than a partial map.
 */
#include "tests/support/ZipEntries.h"

#include <zlib.h>

#include <cstdint>

namespace {

// Takes the highest byte first and shifts it up, so the bytes 50 4b 05 06 give 0x06054b50. It
// checks no bounds: the caller keeps at + size within `bytes`, and size at most 4.
std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::optional<std::string> Inflate(std::string_view packed, std::size_t size) {
    std::string out(size, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate, the form ZIP entries use, with no zlib header or
    // checksum around it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // The stream must both end and fill the buffer exactly; a size recorded too large or too small
    // is refused.
    if (result != Z_STREAM_END || stream.total_out != size) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ReadZipEntries(std::string_view archive) {
    constexpr std::size_t kEndRecord = 22;
    if (archive.size() < kEndRecord) return std::nullopt;
    std::size_t end = archive.size() - kEndRecord;
    // Searches backwards because a comment of varying length may follow the end record.
    while (Little(archive, end, 4) != 0x06054b50) {
        if (end == 0) return std::nullopt;
        --end;
    }
    const std::uint32_t count = Little(archive, end + 10, 2);
    std::size_t at = Little(archive, end + 16, 4);
    std::map<std::string, std::string> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 46 > archive.size() || Little(archive, at, 4) != 0x02014b50) return std::nullopt;
        const std::uint32_t method = Little(archive, at + 10, 2);
        const std::uint32_t packed_size = Little(archive, at + 20, 4);
        const std::uint32_t size = Little(archive, at + 24, 4);
        const std::uint32_t name_length = Little(archive, at + 28, 2);
        const std::uint32_t extra_length = Little(archive, at + 30, 2);
        const std::uint32_t comment_length = Little(archive, at + 32, 2);
        const std::size_t local = Little(archive, at + 42, 4);
        const std::string name(archive.substr(at + 46, name_length));
        at += 46 + name_length + extra_length + comment_length;
        if (local + 30 > archive.size()) return std::nullopt;
        // The name and extra lengths are read again from the local header, whose extra field may
        // differ from the central one. With local = 0, a 5-byte name and no extra field, the data
        // starts at 35.
        const std::size_t data =
            local + 30 + Little(archive, local + 26, 2) + Little(archive, local + 28, 2);
        if (data + packed_size > archive.size()) return std::nullopt;
        const std::string_view packed = archive.substr(data, packed_size);
        if (method == 0) {
            entries[name] = std::string(packed);
        } else if (method == 8) {
            std::optional<std::string> content = Inflate(packed, size);
            if (!content) return std::nullopt;
            entries[name] = std::move(*content);
        } else {
            return std::nullopt;
        }
    }
    return entries;
}
