#pragma once
// A new, empty folder of our own under the system's temporary folder.
#include <filesystem>
#include <string>

namespace sandbox {

// Created afresh (never an existing folder); empty path, with the reason in `error`, when no
// folder could be created.
std::filesystem::path CreateTemporaryFolder(const std::string& prefix, std::string& error);

}  // namespace sandbox
