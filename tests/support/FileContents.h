#pragma once
// A file's bytes, read whole; empty when it cannot be read.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string FileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
