#include "sandbox/host/CVarText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace sandbox {

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Leading white space and one sign, as a player may type them; from_chars takes neither a
// leading '+' nor white space.
std::string_view SkipSpaceAndPlus(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text[0])))
        text.remove_prefix(1);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// The longest prefix of the form [-]digits[.digits][e[sign]digits] with at least one digit
// before the exponent; empty when the text does not start with a number.
std::string_view DecimalPrefix(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return text.substr(0, i);
}

// The power of ten of the leading non-zero digit of a DecimalPrefix (saturating): 2 for
// "123", -3 for "0.00123", 1 for "1e1". Only its sign matters.
long long DecimalExponent(std::string_view number) {
    long long position = -1;  // of the leading non-zero digit, counted from the point
    size_t i = number[0] == '-' ? 1 : 0;
    bool seen = false;
    long long before_point = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        seen = seen || number[i] != '0';
        if (seen) ++before_point;
    }
    if (seen) position = before_point - 1;
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (seen) continue;
            if (number[i] == '0')
                --position;
            else
                seen = true;
        }
        if (!seen) return 0;  // all zeros
    }
    long long exponent = 0;
    if (i < number.size()) {  // 'e' or 'E', then an optional sign and digits
        ++i;
        bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    return position + exponent;
}

}  // namespace

int ReadCVarInt(std::string_view text) {
    text = SkipSpaceAndPlus(text);
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return text[0] == '-' ? INT_MIN : INT_MAX;
    if (ec != std::errc()) return 0;
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

float ReadCVarFloat(std::string_view text) {
    std::string_view number = DecimalPrefix(SkipSpaceAndPlus(text));
    if (number.empty()) return 0.0f;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::general);
    if (ec != std::errc::result_out_of_range) return value;
    // Too large or too small for a float: what strtof gives, an infinity or zero of its sign.
    bool negative = number[0] == '-';
    if (DecimalExponent(number) < 0) return negative ? -0.0f : 0.0f;
    float inf = std::numeric_limits<float>::infinity();
    return negative ? -inf : inf;
}

bool ReadCVarBool(std::string_view text) {
    return ReadCVarInt(text) != 0;
}

std::string CVarTextOf(int value) {
    return std::to_string(value);
}

std::string CVarTextOf(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace sandbox
