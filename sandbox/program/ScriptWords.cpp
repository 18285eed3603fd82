#include "sandbox/program/ScriptWords.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace sandbox {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// from_chars takes no leading '+'; a script writer may.
std::string_view WithoutPlus(std::string_view word) {
    // "+-3" keeps its plus and is then refused; dropping it would let the word pass as -3.
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
    return word;
}

// The words of `line`; nullopt when a quote is left open. With `escapes`, \" inside a quoted
// word stands for a double quote; without, the backslash is a letter and the quote ends the word's
// quoted part, as lines read before the escape existed.
std::optional<Words> SplitWords(std::string_view line, bool escapes) {
    Words words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (escapes && quoted && c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            word.push_back('"');
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            in_word = true;  // "" is a word of its own, empty
        } else if (IsBlank(c) && !quoted) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            word.push_back(c);
            in_word = true;
        }
    }
    if (quoted) return std::nullopt;
    if (in_word) words.push_back(std::move(word));
    return words;
}

}  // namespace

bool IsBlankOrComment(std::string_view line) {
    for (char c : line) {
        if (IsBlank(c)) continue;
        return c == '#';
    }
    return true;
}

std::optional<Words> SplitScriptWords(std::string_view line, std::string& error) {
    std::optional<Words> words = SplitWords(line, true);
    if (!words) words = SplitWords(line, false);  // "C:\packs\" as it always read
    if (!words) error = "unclosed double quote";
    return words;
}

std::optional<int> ParseIntWord(std::string_view word) {
    word = WithoutPlus(word);
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // "12x" stops before its end and 2147483648 sets ec, so both are refused.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseNumberWord(std::string_view word) {
    word = WithoutPlus(word);
    // Only decimal notation: from_chars would also take "inf", "nan" and hex digits.
    std::string_view digits = word.substr(!word.empty() && word[0] == '-' ? 1 : 0);
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.'))
        return std::nullopt;
    double value = 0.0;
    auto [end, ec] =
        std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace sandbox
