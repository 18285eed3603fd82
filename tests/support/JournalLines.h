#pragma once
// The practice journal's lines as the sandbox prints them, with the wall clock's time taken out,
// so that a test can compare them whatever the time of its run.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// True when `text` starts with a time of the journal's form, 2026-12-14T09:30:05Z.
inline bool StartsWithUtcTime(std::string_view text) {
    constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() < kForm.size()) return false;
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return false;
    }
    return true;
}

// "history 2026-12-14T09:30:05Z,..." becomes "history TIME,..."; other lines stay as they are.
inline std::string WithoutJournalTime(const std::string& line) {
    constexpr std::string_view kTag = "history ";
    const std::string_view rest = std::string_view(line).substr(std::min(line.size(), kTag.size()));
    if (!line.starts_with(kTag) || !StartsWithUtcTime(rest)) return line;
    return std::string(kTag) + "TIME" + std::string(rest.substr(20));
}
