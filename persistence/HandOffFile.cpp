/*
 * Turns a hand-off into text that can prove it arrived whole, and reads it back only if the proof
 * holds. Writing serializes the hand-off, then appends a last segment holding its order, segment
 * count and checksum. Reading works from that last segment backwards: the checksum and count must
 * match before the body is parsed, and the parsed result is counted once more. The remaining
 * functions rank hand-offs by file name and fold one into earlier bests.
 */
#include "persistence/HandOffFile.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>
#include <utility>

#include "stats/LifetimeBest.h"

namespace {

constexpr std::string_view kEndWord = "handoff-end";
constexpr std::string_view kSuffix = ".unsaved";

// The cast matters: where char is signed, a byte above 127 would sign-extend and change the hash
// between platforms.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Counts separators plus one, so "a;b" gives 2, while an empty body gives 0.
std::size_t SegmentCount(std::string_view body) {
    if (body.empty()) return 0;
    std::size_t count = 1;
    for (const char c : body) count += c == ';' ? 1 : 0;
    return count;
}

void AppendNumber(std::string& out, std::uint64_t value, int base = 10) {
    // Room enough for the longest value, 20 decimal digits, so the conversion cannot fail for
    // bases 10 and 16.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
    out.append(digits, end);
}

// The whole field as a number, or nothing.
std::optional<std::uint64_t> ReadNumber(std::string_view field, int base = 10) {
    std::uint64_t value = 0;
    const char* const end = field.data() + field.size();
    const auto [at, error] = std::from_chars(field.data(), end, value, base);
    // from_chars stops at the first character it cannot use, so "12x" is caught by the end check;
    // a value too large sets the error.
    if (field.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace

std::string HandOffFileText(const HandOff& hand_off, std::uint64_t order) {
    return WithEndMark(SerializeHandOff(hand_off), order);
}

std::string WithEndMark(std::string text, std::uint64_t order) {
    // Counted before the mark is added, so the mark does not count itself.
    const std::size_t segments = SegmentCount(text);
    if (!text.empty()) text.push_back(';');
    text.append(kEndWord);
    text.push_back('|');
    AppendNumber(text, order);
    text.push_back('|');
    AppendNumber(text, segments);
    text.push_back('|');
    // The sum covers the text up to and including this last '|', the same span the reader sums.
    AppendNumber(text, Checksum(text), 16);
    return text;
}

std::optional<HandOffFileContent> ReadHandOffFileText(std::string_view text) {
    const std::size_t mark = text.rfind(kEndWord);
    if (mark == std::string_view::npos || (mark != 0 && text[mark - 1] != ';')) return std::nullopt;
    const std::string_view body = text.substr(0, mark == 0 ? 0 : mark - 1);
    std::string_view fields = text.substr(mark + kEndWord.size());
    std::optional<std::uint64_t> numbers[3];
    for (auto& number : numbers) {
        if (fields.empty() || fields.front() != '|') return std::nullopt;
        fields.remove_prefix(1);
        // The last field has no '|' after it: find gives npos, which the minimum turns into the
        // field's length.
        const std::size_t end = std::min(fields.find('|'), fields.size());
        number = ReadNumber(fields.substr(0, end), &number == &numbers[2] ? 16 : 10);
        if (!number) return std::nullopt;
        fields.remove_prefix(end);
    }
    const std::string_view summed = text.substr(0, text.rfind('|') + 1);
    if (!fields.empty() || *numbers[1] != SegmentCount(body) || *numbers[2] != Checksum(summed))
        return std::nullopt;
    HandOffFileContent content;
    try {
        content.hand_off = DeserializeHandOff(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Every segment must have been read: one this version cannot read is not dropped unseen.
    std::size_t read = content.hand_off.reset.size();
    for (const auto& [pack, shots] : content.hand_off.bests) read += shots.size();
    if (read != *numbers[1]) return std::nullopt;
    content.order = *numbers[0];
    return content;
}

std::optional<std::uint64_t> HandOffNumber(const std::filesystem::path::string_type& name,
                                           const std::filesystem::path::string_type& base) {
    const std::filesystem::path::string_type prefix =
        base + std::filesystem::path::string_type(kSuffix.begin(), kSuffix.end());
    if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    if (name.size() == prefix.size()) return 1;
    if (name[prefix.size()] != '.' || name.size() == prefix.size() + 1 ||
        name[prefix.size() + 1] == '0')
        return std::nullopt;
    std::uint64_t number = 0;
    for (std::size_t at = prefix.size() + 1; at < name.size(); ++at) {
        if (name[at] < '0' || name[at] > '9') return std::nullopt;
        // Checked before multiplying, so neither the product nor the added digit can wrap round.
        if (number > std::numeric_limits<std::uint64_t>::max() / 10 - 1) return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(name[at] - '0');
    }
    // "<base>.unsaved.1" is refused, since 1 already belongs to the name without a number.
    if (number < 2) return std::nullopt;
    return number;
}

LifetimeStore JoinHandOff(LifetimeStore earlier, const std::set<std::string>& reset,
                          LifetimeStore later) {
    // Resets apply before the join; erasing afterwards would also drop what was played since the
    // reset.
    for (const std::string& pack : reset) earlier.erase(pack);
    if (later.empty()) return earlier;  // as the join would make it, without a copy of each record
    JoinStoredBests(later, earlier);
    return later;
}
