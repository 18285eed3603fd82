// A whole file read as the stats file, its hand-offs and the lock's holder are read: every byte
// comes back whatever the file's size and whatever the system tells of it, as the file may grow
// or shrink between the look at its size and the read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "persistence/FileAccess.h"
#include "persistence/FileOperations.h"
#include "tests/support/TemporaryFolderTest.h"

namespace fs = std::filesystem;

namespace {

class WholeFileReadTest : public TemporaryFolderTest {
protected:
    WholeFileReadTest() : TemporaryFolderTest("halvaren-whole-file-read-") {}
};

// Bytes that show a lost, doubled or misplaced block: no two neighbouring blocks alike.
std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
    return bytes;
}

// The system's calls, with the size of an open file told as `told` makes it from the true one
// (nothing: the size cannot be told).
FileOperations TellingSize(std::function<std::optional<std::uint64_t>(std::uint64_t)> told) {
    FileOperations operations = SystemFileOperations();
    operations.file_status = [told, system = operations.file_status](std::FILE* file,
                                                                     std::error_code& error) {
        FileStatus status = system(file, error);
        const std::optional<std::uint64_t> size = told(status.size);
        if (!size) {
            error = std::error_code(EIO, std::generic_category());
            return FileStatus{.kind = FileStatus::Kind::kOther};
        }
        status.size = *size;
        return status;
    };
    return operations;
}

TEST_F(WholeFileReadTest, EveryByteComesBackWhateverTheSizeTold) {
    struct SizeCase {
        const char* what;
        std::function<std::optional<std::uint64_t>(std::uint64_t)> told;
    };
    const SizeCase told_cases[] = {
        {"the true size", [](std::uint64_t size) { return size; }},
        {"no size", [](std::uint64_t) { return std::nullopt; }},
        {"half the size, as of a file that grew since",
         [](std::uint64_t size) { return size / 2; }},
        {"a byte short", [](std::uint64_t size) { return size == 0 ? 0 : size - 1; }},
        {"twice the size, as of a file that shrank since",
         [](std::uint64_t size) { return size * 2; }},
        {"a size no string can hold", [](std::uint64_t) { return UINT64_MAX; }},
    };
    const std::size_t kChunk = 64 * 1024;  // the first read of a file whose size is not known
    const std::size_t sizes[] = {0, 1, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk, 1024 * 1024 + 3};
    const fs::path file = folder_ / "Halvaren.data";
    for (const SizeCase& told : told_cases) {
        const ScopedFileOperations telling(TellingSize(told.told));
        for (const std::size_t size : sizes) {
            const std::string bytes = Bytes(size);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            const FileReadResult read = ReadWholeFile(file);
            EXPECT_EQ(read.outcome, FileReadResult::Outcome::kRead) << told.what << ", " << size;
            EXPECT_TRUE(read.bytes == bytes)
                << told.what << ", " << size << " bytes: " << read.bytes.size() << " read";
        }
    }
}

}  // namespace
