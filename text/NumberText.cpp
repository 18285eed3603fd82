/*
 * Writes numbers onto the end of the caller's string through std::to_chars, which ignores the
 * locale. Each number is formed in a stack buffer and appended up to the returned pointer, as
 * to_chars adds no terminating null.
 */
#include "text/NumberText.h"

#include <charconv>
#include <system_error>

void AppendInt(std::string& out, std::int64_t value) {
    // The longest value, the least 64-bit integer, takes 20 characters with its sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendFixed6(std::string& out, float value) {
    // FLT_MAX in fixed notation takes 39 digits, a sign, a point and six decimals.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void AppendFixed1(std::string& out, float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 1);
    out.append(buffer, result.ptr);
}

void AppendPercent(std::string& out, double percent) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
    out.append(buffer, result.ptr);
    out += '%';
}

void AppendCount(std::string& out, std::int64_t count, std::string_view one,
                 std::string_view many) {
    AppendInt(out, count);
    out += ' ';
    // Only exactly 1 takes the singular; 0 and negative counts take the plural.
    out += count == 1 ? one : many;
}

void AppendNumbered(std::string& out, std::string_view one, std::string_view many,
                    const std::vector<std::int64_t>& numbers) {
    // An empty list gives the plural noun alone.
    out += numbers.size() == 1 ? one : many;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The first number is tested before the last, so a single number follows a space and not "
        // and ".
        out += i == 0 ? " " : i + 1 == numbers.size() ? " and " : ", ";
        AppendInt(out, numbers[i]);
    }
}
