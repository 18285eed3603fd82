// The script language's words and numbers, as the sandbox reads them from a line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sandbox/program/ScriptWords.h"

namespace {

using sandbox::ParseIntWord;
using sandbox::ParseNumberWord;
using sandbox::SplitScriptWords;
using Words = std::vector<std::string>;

TEST(ScriptWords, SplitsAtBlanksAndGroupsQuotedWords) {
    // Quotes group text but do not end a word: a"b c"d e gives "ab cd" and "e". An empty pair of
    // quotes is an empty word, while a blank line has no words at all. A trailing carriage return
    // counts as a blank, so lines with Windows endings split the same way.
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"sim_goal", {"sim_goal"}},
        {"  sim_wait   0.2  ", {"sim_wait", "0.2"}},
        {"sim_training\t\"Aerial Basics\" 5", {"sim_training", "Aerial Basics", "5"}},
        {"sim_training \"  two  spaces \" 5", {"sim_training", "  two  spaces ", "5"}},
        {"hv_text_x \"\"", {"hv_text_x", ""}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"sim_click \"Reset Lifetime Stats\"", {"sim_click", "Reset Lifetime Stats"}},
        {"sim_wait 1\r", {"sim_wait", "1"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto words = SplitScriptWords(c.line, error);
        // Must be fatal: dereferencing an empty optional below would be undefined.
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, c.words);
    }
}

// Inside a quoted word \" is a quote; a backslash anywhere else is a letter, and a line the escape
// would leave open reads as it did before the escape, so a word ending in a backslash stays whole.
TEST(ScriptWords, BackslashQuoteInsideAQuotedWordIsAQuote) {
    // In "C:\packs\" 5, taking \" as a quote would leave the word open to the end of the line, so
    // the backslash stays a letter and the quote closes the word. With "C:\a\" "b" "c" the escape
    // would pair the later quotes differently and leave the last one open, so it is dropped there
    // too.
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {R"(sim_training "The \"Best\" Pack" 2)", {"sim_training", R"(The "Best" Pack)", "2"}},
        {R"(x "\"q\"")", {"x", R"("q")"}},
        {R"(x "\"")", {"x", R"(")"}},
        {R"(x a\"b")", {"x", R"(a\b)"}},  // outside quotes: a letter, then a quote
        {R"(x "C:\packs\")", {"x", R"(C:\packs\)"}},
        {R"(x "C:\packs\" 5)", {"x", R"(C:\packs\)", "5"}},
        {R"(x "C:\a\" "D:\b\")", {"x", R"(C:\a\)", R"(D:\b\)"}},
        {R"(x "C:\a\" "b" "c")", {"x", R"(C:\a\)", "b", "c"}},
        {R"(x "a\\b")", {"x", R"(a\\b)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto words = SplitScriptWords(c.line, error);
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, c.words);
    }
}

TEST(ScriptWords, RefusesAnUnclosedQuote) {
    // The last line shows that an earlier, properly closed pair does not make up for a final open
    // quote.
    for (const char* line : {"sim_training \"Aerial Basics 5", "\"", "a \"b\" \"c"}) {
        std::string error;
        EXPECT_FALSE(SplitScriptWords(line, error).has_value()) << line;
        EXPECT_EQ(error, "unclosed double quote");
    }
}

// A # starts a comment only as the first character that is not a blank. After a word, or inside
// quotes, it is ordinary text.
TEST(ScriptWords, BlankAndCommentLinesRunNothing) {
    struct Case {
        const char* line;
        bool ignored;
    } cases[] = {
        {"", true},          {" \t ", true},
        {"# note", true},    {"   # indented", true},
        {"sim_goal", false}, {"x # not a comment", false},
        {"\"#\"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sandbox::IsBlankOrComment(c.line), c.ignored) << c.line;
}

TEST(ScriptWords, WholeWordIntegers) {
    struct Case {
        const char* word;
        // Empty means the word must be refused. The smallest int is written as a subtraction
        // because 2147483648 does not fit an int, so the minus would apply to a wider type. A
        // leading blank is refused too, which matters because a quoted word can carry one.
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"-1", -1},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"", {}},
        {"1.5", {}},
        {"5x", {}},
        {"x", {}},
        {" 5", {}},
        {"+-5", {}},
        {"+", {}},
        {"-", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIntWord(c.word), c.value) << c.word;
}

// The whole word has to be a finite decimal number. The C library's strtod would accept inf, nan
// and 0x10, and would stop quietly at the s of 0.2s; all of these are refused here, as is 1e999,
// which overflows a double.
TEST(ScriptWords, WholeWordDecimalNumbers) {
    struct Case {
        const char* word;
        std::optional<double> value;
    } cases[] = {
        {"0.2", 0.2},   {"2", 2.0},   {".25", 0.25}, {"+1.5", 1.5}, {"-0.5", -0.5},
        {"1e-3", 1e-3}, {"", {}},     {"inf", {}},   {"nan", {}},   {"0x10", {}},
        {"1e999", {}},  {"0.2s", {}}, {"soon", {}},  {"1,5", {}},   {"-", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseNumberWord(c.word), c.value) << c.word;
}

}  // namespace
