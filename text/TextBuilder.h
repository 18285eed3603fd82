#pragma once
// Text built from parts (log lines, mostly), with the numbers written as NumberText.h writes
// them, whatever the process locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "text/NumberText.h"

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
