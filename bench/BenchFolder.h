/*
 * Ties a folder on disk to an object's lifetime: the constructor creates it or throws, and the
 * destructor deletes it with everything inside.
 */
#pragma once
// A temporary folder of a benchmark's own, removed when it goes.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "sandbox/program/TemporaryFolder.h"

class BenchFolder {
public:
    explicit BenchFolder(const char* prefix) {
        std::string error;
        path_ = sandbox::CreateTemporaryFolder(prefix, error);
        if (path_.empty()) throw std::runtime_error(error);
    }
    ~BenchFolder() {
        // With an error_code a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
