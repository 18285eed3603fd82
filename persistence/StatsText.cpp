#include "persistence/StatsText.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "persistence/FieldNumbers.h"
#include "text/NumberText.h"

namespace {

constexpr char kRecordSeparator = ';';
constexpr char kFieldSeparator = '|';
constexpr std::size_t kCurrentFieldCount = 7;
constexpr std::size_t kLegacyFieldCount = 6;
constexpr std::size_t kEncodedFieldCount = 8;  // a current record, then kEncodedNameMark
// A hand-off file's reset segment: its encoded pack name, kResetWord, kEncodedNameMark. No
// record has three fields, so that readers of records alone skip it.
constexpr std::size_t kResetFieldCount = 3;
constexpr std::string_view kResetWord = "reset";
constexpr std::int32_t kLegacyAttemptsAtBest = 10;

// Ends a record whose pack name holds a separator and is written percent-encoded. Readers that
// predate it see 8 fields and skip that record alone; no record written without it ends so, as
// the last field of one is always a number.
constexpr std::string_view kEncodedNameMark = "%";
constexpr char kEscape = '%';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The fields of one segment; only the count is kept past the longest record.
struct SplitFields {
    std::array<std::string_view, kEncodedFieldCount> fields;
    std::size_t count = 0;
};

// The first ";" or "|" from `pos` on, or `end`. Eight bytes at a time, since finding the
// separators is most of a load's work.
const char* FindSeparator(const char* pos, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (; end - pos >= 8; pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, pos, sizeof word);
        const std::uint64_t records = word ^ (kOnes * kRecordSeparator);
        const std::uint64_t fields = word ^ (kOnes * kFieldSeparator);
        // High bits mark the zero bytes of `records` and `fields`, where separators stand. Bits
        // above the lowest may be false, from a borrow; the lowest is always right.
        const std::uint64_t found =
            (((records - kOnes) & ~records) | ((fields - kOnes) & ~fields)) & kHighBits;
        if (found != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                return pos + std::countr_zero(found) / 8;
            }
            break;  // the bytewise loop below finds it
        }
    }
    while (pos != end && *pos != kRecordSeparator && *pos != kFieldSeparator) ++pos;
    return pos;
}

// Splits the segment that starts at `pos` into fields and returns where it ends: at its ";" or
// at the end of the text. A "|" that ends the segment yields no empty last field, and an empty
// segment has no field at all.
const char* ScanSegment(const char* pos, const char* end, SplitFields& split) {
    for (;;) {
        const char* const field_end = FindSeparator(pos, end);
        if (field_end == pos && (field_end == end || *field_end == kRecordSeparator)) {
            return field_end;
        }
        if (split.count < split.fields.size()) {
            split.fields[split.count] =
                std::string_view(pos, static_cast<std::size_t>(field_end - pos));
        }
        ++split.count;
        if (field_end == end || *field_end == kRecordSeparator) return field_end;
        pos = field_end + 1;
    }
}

// A record as read back: run fields as after a clearing, lifetime fields from the file.
ShotStats LoadedRecord(std::int32_t best_successes, std::int32_t attempts_at_best, float best_total,
                       float best_success, float best_min) {
    ShotStats stats;
    stats.min_boost = kClearedMinBoost;
    stats.lifetime_best_successes = best_successes;
    stats.lifetime_attempts_at_best = attempts_at_best;
    stats.lifetime_best_total_boost = best_total;
    stats.lifetime_best_success_boost = best_success;
    stats.lifetime_best_min_boost = best_min;
    return stats;
}

// Records come grouped by pack in a file we wrote, so the last pack is looked up once per run.
class StoreBuilder {
public:
    void Set(std::string_view pack, std::int32_t shot, const ShotStats& stats) {
        if (last_pack_ == store_.end() || last_pack_->first != pack) {
            last_pack_ = store_.try_emplace(std::string(pack)).first;
        }
        ShotTable& shots = last_pack_->second;
        // Shots come in ascending order in a file we wrote: appending needs no search.
        if (shots.empty() || shots.rbegin()->first < shot) {
            shots.emplace_hint(shots.end(), shot, stats);
        } else {
            shots.insert_or_assign(shot, stats);
        }
    }
    LifetimeStore Take() { return std::move(store_); }

private:
    LifetimeStore store_;
    LifetimeStore::iterator last_pack_ = store_.end();
};

bool NeedsEncoding(std::string_view pack) {
    return pack.find_first_of(";|") != std::string_view::npos;
}

void AppendEncodedName(std::string& out, std::string_view pack) {
    for (const char byte : pack) {
        if (byte == kRecordSeparator || byte == kFieldSeparator || byte == kEscape) {
            const auto value = static_cast<unsigned char>(byte);
            out.push_back(kEscape);
            out.push_back(kHexDigits[value >> 4]);
            out.push_back(kHexDigits[value & 0xF]);
        } else {
            out.push_back(byte);
        }
    }
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

// False when an escape is not "%" and two hexadecimal digits.
bool DecodeName(std::string_view encoded, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != kEscape) {
            name.push_back(encoded[i]);
            continue;
        }
        if (encoded.size() - i < 3) return false;
        const int high = HexValue(encoded[i + 1]);
        const int low = HexValue(encoded[i + 2]);
        if (high < 0 || low < 0) return false;
        name.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

enum class SegmentKind { kSkipped, kRecord, kLegacyRecord, kReset };

// A hand-off file's reset segment, its pack into `reset`.
bool ReadReset(const SplitFields& split, std::set<std::string>& reset) {
    const auto& f = split.fields;
    if (split.count != kResetFieldCount || f[1] != kResetWord || f[2] != kEncodedNameMark)
        return false;
    std::string name;
    if (!DecodeName(f[0], name)) return false;
    reset.insert(std::move(name));
    return true;
}

// What the segment was; a skipped one is no record. Reset segments are read only into a
// `reset` given.
SegmentKind ReadRecord(const SplitFields& split, StoreBuilder& builder,
                       std::set<std::string>* reset = nullptr) {
    const auto& f = split.fields;
    if (reset != nullptr && ReadReset(split, *reset)) return SegmentKind::kReset;
    if (split.count == kEncodedFieldCount && f[7] == kEncodedNameMark) {
        std::string name;
        if (!DecodeName(f[0], name)) return SegmentKind::kSkipped;
        SplitFields current = split;
        current.count = kCurrentFieldCount;
        current.fields[0] = name;
        return ReadRecord(current, builder);
    }
    const bool legacy = split.count == kLegacyFieldCount;
    if (!legacy && split.count != kCurrentFieldCount) return SegmentKind::kSkipped;
    // Fields are read in order, so the first one that is no number decides what the load reports.
    const std::int32_t shot = ReadIntField(f[1]);
    const std::int32_t best_successes = ReadIntField(f[2]);
    // A legacy record has no attempts at the best run, so its boosts stand one field earlier.
    const std::int32_t attempts_at_best = legacy ? kLegacyAttemptsAtBest : ReadIntField(f[3]);
    const std::size_t boosts = legacy ? 3 : 4;
    const float total = ReadFloatField(f[boosts]);
    const float success = ReadFloatField(f[boosts + 1]);
    const float least = ReadFloatField(f[boosts + 2]);
    builder.Set(f[0], shot, LoadedRecord(best_successes, attempts_at_best, total, success, least));
    return legacy ? SegmentKind::kLegacyRecord : SegmentKind::kRecord;
}

// A record of the current format whose numbers all have the form the file writes (nearly every
// record of a file), read straight from the text, not split into fields first: where it ends,
// at its ";" or the end of the text. Null, with nothing read, for any other segment, which
// ReadRecord then reads as it always has; what this reads, ReadRecord would read the same.
const char* ReadWrittenRecord(const char* pos, const char* end, StoreBuilder& builder) {
    const char* const name_end = FindSeparator(pos, end);
    if (name_end == end || *name_end != kFieldSeparator) return nullptr;
    const char* at = name_end;
    std::int32_t integers[3];  // shot, best successes, attempts at the best
    for (std::int32_t& value : integers) {
        at = ReadWrittenInt(at + 1, end, value);
        if (at == nullptr || at == end || *at != kFieldSeparator) return nullptr;
    }
    float boosts[3];  // total, success, least: only the last ends the record
    for (int i = 0; i < 3; ++i) {
        at = ReadWrittenFloat(at + 1, end, boosts[i]);
        if (at == nullptr) return nullptr;
        const bool record_ends = at == end || *at == kRecordSeparator;
        if (i < 2 ? record_ends || *at != kFieldSeparator : !record_ends) return nullptr;
    }
    builder.Set(std::string_view(pos, static_cast<std::size_t>(name_end - pos)), integers[0],
                LoadedRecord(integers[1], integers[2], boosts[0], boosts[1], boosts[2]));
    return at;
}

}  // namespace

void AppendShotRecord(std::string& out, std::string_view pack, std::int32_t shot,
                      const ShotStats& stats) {
    const bool encoded = NeedsEncoding(pack);
    if (encoded) {
        AppendEncodedName(out, pack);
    } else {
        out.append(pack);
    }
    out.push_back(kFieldSeparator);
    AppendInt(out, shot);
    out.push_back(kFieldSeparator);
    AppendInt(out, stats.lifetime_best_successes);
    out.push_back(kFieldSeparator);
    AppendInt(out, stats.lifetime_attempts_at_best);
    out.push_back(kFieldSeparator);
    AppendFixed6(out, stats.lifetime_best_total_boost);
    out.push_back(kFieldSeparator);
    AppendFixed6(out, stats.lifetime_best_success_boost);
    out.push_back(kFieldSeparator);
    AppendFixed6(out, stats.lifetime_best_min_boost);
    if (encoded) {
        out.push_back(kFieldSeparator);
        out.append(kEncodedNameMark);
    }
    out.push_back(kRecordSeparator);
}

std::string SerializePersistentStats(const LifetimeStore& store) {
    std::string text;
    for (const auto& [pack, shots] : store) {
        for (const auto& [shot, stats] : shots) AppendShotRecord(text, pack, shot, stats);
    }
    if (!text.empty()) text.pop_back();  // no separator after the last record
    return text;
}

namespace {

LifetimeStore Deserialize(std::string_view text, StatsTextNotes* notes,
                          std::set<std::string>* reset) {
    StoreBuilder builder;
    StatsTextNotes ignored;
    StatsTextNotes& counted = notes != nullptr ? *notes : ignored;
    counted = StatsTextNotes();
    const char* const end = text.data() + text.size();
    // A ";" that ends the text is consumed with nothing after it: no empty last segment.
    for (const char* pos = text.data(); pos != end;) {
        if (const char* const record_end = ReadWrittenRecord(pos, end, builder)) {
            pos = record_end == end ? end : record_end + 1;
            continue;
        }
        SplitFields split;
        const char* const segment = pos;
        pos = ScanSegment(pos, end, split);
        switch (ReadRecord(split, builder, reset)) {
            case SegmentKind::kRecord:
            case SegmentKind::kReset:
                break;
            case SegmentKind::kLegacyRecord:
                ++counted.legacy_records;
                break;
            case SegmentKind::kSkipped:
                if (pos != segment) ++counted.skipped_segments;
                break;
        }
        if (pos != end) ++pos;
    }
    return builder.Take();
}

}  // namespace

LifetimeStore DeserializePersistentStats(std::string_view text, StatsTextNotes* notes) {
    return Deserialize(text, notes, nullptr);
}

std::string SerializeHandOff(const HandOff& hand_off) {
    std::string text;
    for (const std::string& pack : hand_off.reset) {
        AppendEncodedName(text, pack);
        text.push_back(kFieldSeparator);
        text.append(kResetWord);
        text.push_back(kFieldSeparator);
        text.append(kEncodedNameMark);
        text.push_back(kRecordSeparator);
    }
    text += SerializePersistentStats(hand_off.bests);
    if (hand_off.bests.empty() && !text.empty()) text.pop_back();
    return text;
}

HandOff DeserializeHandOff(std::string_view text) {
    HandOff hand_off;
    hand_off.bests = Deserialize(text, nullptr, &hand_off.reset);
    return hand_off;
}
