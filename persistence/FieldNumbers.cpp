#include "persistence/FieldNumbers.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace {

// White space as the "C" locale knows it, whatever the process locale says.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

const char* SkipSpace(const char* first, const char* last) {
    while (first != last && IsSpace(*first)) ++first;
    return first;
}

// The value of plain decimal digits with an optional fraction and no exponent, as the file
// writes them, when every digit fits in a double's integer range: the digits as one exact
// integer divided by an exact power of ten, which IEEE division rounds correctly, as the full
// conversion would. Where the number ends, or null when it is of another form.
const char* ReadPlainDecimal(const char* first, const char* last, double& value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::ptrdiff_t kMaxDigits = 15;  // 10^15 < 2^53
    std::uint64_t digits = 0;                  // wraps past 19 digits, which are never taken
    const char* pos = first;
    for (; pos != last && IsDigit(*pos); ++pos) digits = digits * 10 + (*pos - '0');
    std::ptrdiff_t count = pos - first;
    std::ptrdiff_t fraction_digits = 0;
    if (pos != last && *pos == '.') {
        const char* const fraction = ++pos;
        for (; pos != last && IsDigit(*pos); ++pos) digits = digits * 10 + (*pos - '0');
        fraction_digits = pos - fraction;
        count += fraction_digits;
    }
    if (count == 0 || count > kMaxDigits) return nullptr;
    if (pos != last && (*pos == 'e' || *pos == 'E' || *pos == 'x' || *pos == 'X')) return nullptr;
    value = static_cast<double>(digits) / kPowersOfTen[fraction_digits];
    return pos;
}

// --- Eight bytes at a time, for the form the file writes ---

// Eight bytes of text as one word, the first in the lowest byte, where the text has eight bytes
// left and the machine keeps words so; nothing otherwise.
using EightBytes = std::uint64_t;

std::optional<EightBytes> LoadEightBytes(const char* pos, const char* last) {
    if constexpr (std::endian::native != std::endian::little) return std::nullopt;
    if (last - pos < 8) return std::nullopt;
    EightBytes word;
    std::memcpy(&word, pos, sizeof word);
    return word;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// How many digits the word starts with (8: all of them). The high bit marks each byte that is no
// digit: the subtraction's, a byte below "0" or from 0xB0 on; the addition's, a byte above "9"
// and below 0xBA. A borrow or a carry may mark bytes above the first marked one, never below.
int LeadingDigits(EightBytes word) {
    const std::uint64_t marked =
        ((word - kEachByte * '0') | (word + kEachByte * (0x80 - '9' - 1))) & kHighBits;
    return marked == 0 ? 8 : std::countr_zero(marked) / 8;
}

// The value of the first `count` (1 to 8) bytes of the word, all digits: shifted to the top,
// the bytes below count as leading zeros, and pairs, then fours, then the eight are combined.
std::uint32_t DigitsValue(EightBytes word, int count) {
    std::uint64_t value = (word - kEachByte * '0') << (8 * (8 - count));
    value = value * 10 + (value >> 8);
    value = (((value & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
             (((value >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
            32;
    return static_cast<std::uint32_t>(value);
}

// ReadPlainDecimal for the one form the file writes: one to seven digits, ".", six digits, and
// a byte that is no digit, "e" or "x" after them. Null, `value` untouched, for any other form
// or too few bytes to load, which ReadPlainDecimal then reads.
const char* ReadSixDecimals(const char* first, const char* last, double& value) {
    const std::optional<EightBytes> whole = LoadEightBytes(first, last);
    if (!whole) return nullptr;
    const int whole_digits = LeadingDigits(*whole);
    if (whole_digits == 0 || whole_digits == 8 || first[whole_digits] != '.') return nullptr;
    const char* const fraction = first + whole_digits + 1;
    const std::optional<EightBytes> six = LoadEightBytes(fraction, last);
    if (!six || LeadingDigits(*six) != 6) return nullptr;
    const char after = fraction[6];
    if (after == 'e' || after == 'E' || after == 'x' || after == 'X') return nullptr;
    const std::uint64_t digits =
        std::uint64_t{DigitsValue(*whole, whole_digits)} * 1000000u + DigitsValue(*six, 6);
    value = static_cast<double>(digits) / 1e6;  // as ReadPlainDecimal divides them
    return fraction + 6;
}

// The magnitude, without its sign, of a number that starts at `first`; `first` holds no sign.
// A "0x" prefix with no hexadecimal number after it reads as the "0" alone.
std::from_chars_result ReadMagnitude(const char* first, const char* last, double& value) {
    const bool hex_prefix =
        last - first >= 3 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    if (hex_prefix && (IsHexDigit(first[2]) || first[2] == '.')) {
        const auto hex = std::from_chars(first + 2, last, value, std::chars_format::hex);
        if (hex.ec != std::errc::invalid_argument) return hex;
    }
    return std::from_chars(first, last, value, std::chars_format::general);
}

// Round to nearest, as the conversion hardware does, without the undefined behaviour of
// converting a double beyond the float range: past FLT_MAX plus half its spacing is infinity.
float NarrowToFloat(double value) {
    constexpr double kOverflowThreshold = static_cast<double>(FLT_MAX) + 0x1p103;
    if (value >= kOverflowThreshold) return std::numeric_limits<float>::infinity();
    if (value <= -kOverflowThreshold) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace

std::int32_t ReadIntField(std::string_view field) {
    const char* first = SkipSpace(field.data(), field.data() + field.size());
    const char* last = field.data() + field.size();
    const char* digits = first;
    if (digits != last && (*digits == '+' || *digits == '-')) ++digits;
    if (digits == last || !IsDigit(*digits)) throw std::invalid_argument("invalid stoi argument");
    // from_chars takes a "-" itself but not a "+".
    std::int32_t value = 0;
    const auto result = std::from_chars(*first == '+' ? digits : first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        throw std::out_of_range("stoi argument out of range");
    }
    return value;
}

float ReadFloatField(std::string_view field) {
    const char* last = field.data() + field.size();
    const char* first = SkipSpace(field.data(), last);
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '+' || *first == '-')) ++first;
    // A second sign is no number; from_chars would take a "-" here.
    if (first == last || *first == '+' || *first == '-') {
        throw std::invalid_argument("invalid stod argument");
    }
    if (double plain = 0.0; ReadPlainDecimal(first, last, plain) != nullptr) {
        return NarrowToFloat(negative ? -plain : plain);
    }
    double magnitude = 0.0;
    const auto result = ReadMagnitude(first, last, magnitude);
    if (result.ec == std::errc::invalid_argument)
        throw std::invalid_argument("invalid stod argument");
    if (result.ec == std::errc::result_out_of_range) {
        throw std::out_of_range("stod argument out of range");
    }
    return NarrowToFloat(negative ? -magnitude : magnitude);
}

const char* ReadWrittenInt(const char* first, const char* last, std::int32_t& value) {
    constexpr int kMaxDigits = 9;  // never out of range
    const bool negative = first != last && *first == '-';
    const char* const digits = negative ? first + 1 : first;
    const char* pos = digits;
    std::int32_t magnitude = 0;
    for (; pos != last && IsDigit(*pos) && pos - digits < kMaxDigits; ++pos)
        magnitude = magnitude * 10 + (*pos - '0');
    if (pos == digits || (pos != last && IsDigit(*pos))) return nullptr;
    value = negative ? -magnitude : magnitude;
    return pos;
}

const char* ReadWrittenFloat(const char* first, const char* last, float& value) {
    const bool negative = first != last && *first == '-';
    const char* const digits = negative ? first + 1 : first;
    double plain = 0.0;
    const char* end = ReadSixDecimals(digits, last, plain);
    if (end == nullptr) end = ReadPlainDecimal(digits, last, plain);
    if (end == nullptr) return nullptr;
    value = NarrowToFloat(negative ? -plain : plain);
    return end;
}
