#pragma once
// Reading a page the plugin wrote (the report's HTML, the page as the browser drew it) in tests.
#include <cstddef>
#include <string_view>

// The text between the first `open` at or after `from` and the next `close`.
inline std::string_view Between(std::string_view text, std::string_view open,
                                std::string_view close, std::size_t from = 0) {
    const std::size_t start = text.find(open, from);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find(close, start + open.size());
    return text.substr(start + open.size(), end == std::string_view::npos
                                                ? std::string_view::npos
                                                : end - start - open.size());
}
