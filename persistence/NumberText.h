#pragma once
// Numbers as the log lines and the stats file write them, whatever the process locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Plain signed decimal: a minus sign for negatives, no leading zeros, spaces or grouping.
void AppendInt(std::string& out, std::int64_t value);

// printf's "%f" of the value widened to double: six decimals, "." as the point, "inf" for
// positive infinity, every digit of large values (FLT_MAX has 39 before the point).
void AppendFixed6(std::string& out, float value);

// printf's "%.1f" of the value widened to double, with "." as the point: a percentage in a log
// line.
void AppendFixed1(std::string& out, float value);

// A log line built from parts: (TextBuilder() << "Attempt " << 3 << ". Boost: " << 2.5f).str()
class TextBuilder {
public:
    TextBuilder& operator<<(std::string_view text) {
        text_.append(text);
        return *this;
    }
    TextBuilder& operator<<(std::int32_t value) {
        AppendInt(text_, value);
        return *this;
    }
    TextBuilder& operator<<(std::int64_t value) {
        AppendInt(text_, value);
        return *this;
    }
    TextBuilder& operator<<(float value) {
        AppendFixed6(text_, value);
        return *this;
    }
    std::string str() { return std::move(text_); }  // takes the text; the builder is left empty

private:
    std::string text_;
};
