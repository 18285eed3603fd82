#pragma once
// The large journal the journal's benchmarks read, and the plain reference they are held to.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/JournalText.h"

inline constexpr int kBenchJournalLines = 1000000;
inline constexpr int kBenchJournalPacks = 200;

inline std::string BenchPackName(int pack) {
    char name[32];
    std::snprintf(name, sizeof name, "Training Pack %03d", pack);
    return name;
}

// A journal of `lines` outcomes at `path`, `start` (a byte-order mark, or nothing) before its
// header. Players keep to one pack for a while: blocks of 50 outcomes, runs of 10 on 10 shots.
inline void WriteBenchJournal(const std::filesystem::path& path, int lines,
                              std::string_view start) {
    std::string text(start);
    text += kJournalHeader;
    std::vector<std::string> packs;
    for (int pack = 0; pack < kBenchJournalPacks; ++pack) packs.push_back(BenchPackName(pack));
    for (int line = 0; line < lines; ++line) {
        const std::string& pack = packs[static_cast<std::size_t>((line / 50) % kBenchJournalPacks)];
        AppendJournalRecord(text, {1797240605 + line, pack, (line / 10) % 10, line % 10 + 1, 10,
                                   line % 3 != 0, 8.333331f});
    }
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size())
        throw std::runtime_error("cannot write the journal fixture");
    std::fclose(file);
}

// The reference: the file read whole into `text` and split into lines, nothing more.
inline std::vector<std::string_view> ReadAndSplitLines(const std::filesystem::path& path,
                                                       std::string& text) {
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    text.assign(std::filesystem::file_size(path), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const void* end = std::memchr(text.data() + at, '\n', text.size() - at);
        const std::size_t stop =
            end ? static_cast<std::size_t>(static_cast<const char*>(end) - text.data())
                : text.size();
        lines.emplace_back(text.data() + at, stop - at);
        at = stop + 1;
    }
    return lines;
}
