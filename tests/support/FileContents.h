#pragma once
// A file's bytes, read whole.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

// Nothing when the file cannot be opened, so that a test can tell a missing file from an empty one.
inline std::optional<std::string> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Empty when the file cannot be opened.
inline std::string FileContents(const std::filesystem::path& file) {
    return FileBytes(file).value_or("");
}
