// Text from the game as the progress report writes it: markup escaped, what is not UTF-8 (or is a
// control character) shown as U+FFFD, well-formed UTF-8 kept as it is.
#include <gtest/gtest.h>

#include <string>

#include "ui/HtmlText.h"

namespace {

struct HtmlTextCase {
    const char* name;
    std::string text;
    std::string html;
};

// Must stay above kCases: both are built at start-up in the order they stand in, and the table's
// rows read this string.
const std::string kFffd = "\xEF\xBF\xBD";

// Each byte that cannot be decoded gets its own replacement, so a sequence cut short after two
// bytes gives two. The control character row passes its length, 6, because the text holds a zero
// byte, and splits the literal so that the c is not read as part of the hex escape.
const HtmlTextCase kCases[] = {
    {"Plain", "Aerial Basics", "Aerial Basics"},
    {"Script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"QuotesAndAmpersand", "a&b \"c\" 'd'", "a&amp;b &quot;c&quot; &#39;d&#39;"},
    {"AlreadyEscapedStaysText", "&lt;", "&amp;lt;"},
    {"Utf8Kept", "Sch\xC3\xBCsse \xE2\x9A\xBD \xF0\x9F\x9A\x97",
     "Sch\xC3\xBCsse \xE2\x9A\xBD \xF0\x9F\x9A\x97"},
    {"Latin1Byte", "Sch\xFCsse", "Sch" + kFffd + "sse"},
    {"StrayContinuation", "a\x80z", "a" + kFffd + "z"},
    {"CutShortAtTheEnd", "a\xE2\x9A", "a" + kFffd + kFffd},
    {"Overlong", "\xC0\xBC", kFffd + kFffd},
    {"OverlongThreeBytes", "\xE0\x80\xBC", kFffd + kFffd + kFffd},
    {"Surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
    {"BeyondUnicode", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
    {"ControlCharacters",
     std::string("a\0b\x1B"
                 "c\x7F",
                 6),
     "a" + kFffd + "b" + kFffd + "c" + kFffd},
    {"TabAndLineBreakKept", "a\tb\nc", "a\tb\nc"},
    {"Empty", "", ""},
};

class HtmlTextTable : public ::testing::TestWithParam<HtmlTextCase> {};

TEST_P(HtmlTextTable, EscapedAndReplaced) {
    // The leading bracket shows that the function appends and leaves what is already there
    // unescaped.
    std::string out = "<";
    AppendHtmlText(out, GetParam().text);
    EXPECT_EQ(out, "<" + GetParam().html);
}

// The names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Texts, HtmlTextTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
