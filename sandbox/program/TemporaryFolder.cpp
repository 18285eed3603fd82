/*
 * Makes a new folder by trying random names and letting create_directory itself decide whether
 * each is free, so no separate check can go stale before the creation.
 */
#include "sandbox/program/TemporaryFolder.h"

#include <random>
#include <system_error>

namespace sandbox {

std::filesystem::path CreateTemporaryFolder(const std::string& prefix, std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder: " + ec.message();
        return {};
    }
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path folder = base / (prefix + std::to_string(random() % 1000000000));
        // create_directory is false, without an error, when the name is taken: try another.
        if (std::filesystem::create_directory(folder, ec)) return folder;
        // Only a taken name is worth another try; any other failure ends the search at once with
        // its reason.
        if (ec) {
            error = "cannot create " + folder.string() + ": " + ec.message();
            return {};
        }
    }
    error = "cannot find a free name in " + base.string();
    return {};
}

}  // namespace sandbox
