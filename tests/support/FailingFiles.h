#pragma once
// The system's calls with one step failing as a lock, a full disk or a failing device would make
// it fail, for the stats file's and the journal's suites. "open" fails every mode, "open rb",
// "open wbx" and "open ab" only that one. A failing read or write still moves half of its bytes
// (an append, nothing); "rename" fails every way of giving a name (a rename, a swap, a
// non-replacing rename); "status" fails the look at an open file. The lock file beside the stats
// file is left alone: its own faults are the lock's tests. For a fault at every call in turn, see
// FaultyFiles.h.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "persistence/FileOperations.h"

inline FileOperations FailingAt(const std::string& step, int error_number) {
    namespace fs = std::filesystem;
    const std::error_code error(error_number, std::generic_category());
    FileOperations operations = SystemFileOperations();
    auto locks = std::make_shared<std::set<std::FILE*>>();
    const auto is_lock = [locks](std::FILE* file) { return locks->count(file) > 0; };
    const std::string mode = step.rfind("open", 0) == 0 && step != "open" ? step.substr(5) : "";
    operations.open = [error, mode, step, locks, system = operations.open](
                          const fs::path& path, const char* how,
                          std::error_code& result) -> std::FILE* {
        if (path.extension() == ".lock") {
            std::FILE* lock = system(path, how, result);
            locks->insert(lock);
            return lock;
        }
        if (step.rfind("open", 0) != 0 || (!mode.empty() && mode != how))
            return system(path, how, result);
        result = error;
        return nullptr;
    };
    if (step == "read") {
        operations.read = [error](void* data, std::size_t size, std::FILE* file,
                                  std::error_code& result) {
            const std::size_t got = std::fread(data, 1, size / 2, file);
            result = error;
            return got;
        };
        operations.read_at = [error](void*, std::size_t, std::int64_t, std::FILE*,
                                     std::error_code& result) {
            result = error;
            return std::size_t{0};
        };
    } else if (step == "write") {
        operations.write = [error, is_lock, system = operations.write](
                               const void* data, std::size_t size, std::FILE* file) {
            if (is_lock(file)) return system(data, size, file);
            std::fwrite(data, 1, size / 2, file);
            return error;
        };
        operations.append = [error](const void*, std::size_t, std::FILE*, std::error_code& result) {
            result = error;
            return std::size_t{0};
        };
    } else if (step == "flush") {
        operations.flush = [error](std::FILE*) { return error; };
    } else if (step == "rename") {
        operations.rename = [error](const fs::path&, const fs::path&) { return error; };
        operations.swap = operations.rename;
        operations.rename_new = operations.rename;
    } else if (step == "status") {
        operations.file_status = [error](std::FILE*, std::error_code& result) {
            result = error;
            return FileStatus{.kind = FileStatus::Kind::kOther};
        };
    }
    // A closed stream's address may come back for the next file opened.
    operations.close = [error, step, is_lock, locks](std::FILE* file) {
        const bool lock = is_lock(file);
        locks->erase(file);
        const std::error_code closed = std::fclose(file) == 0
                                           ? std::error_code()
                                           : std::error_code(errno, std::generic_category());
        return step == "close" && !lock ? error : closed;
    };
    return operations;
}
