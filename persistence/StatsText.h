#pragma once
// The stats file's text and its two conversions. One record per shot of the lifetime store,
//   pack|shot|lifetime_best_successes|lifetime_attempts_at_best|total|success|min
// records joined by ";", no header, no line break. A pack name holding ";" or "|" is written
// with ";", "|" and "%" as "%3B", "%7C" and "%25", and its record ends in an eighth field "%",
// which older readers skip; every other name is written as it is. Numbers never depend on the
// process locale. Neither conversion touches the file system.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "stats/ShotStats.h"

// Every shot of every pack, packs in byte-wise name order and shots by index; "" for no shot.
std::string SerializePersistentStats(const LifetimeStore& store);

// What a reading met besides the records it returns. Counted as it goes, so a reading that
// throws has counted what came before the error.
struct StatsTextNotes {
    std::size_t legacy_records = 0;    // 6-field records of the older format: runs of 10 attempts
    std::size_t skipped_segments = 0;  // non-empty segments that were no record
};

// A new store from the text. Throws the first conversion error of ReadIntField / ReadFloatField.
LifetimeStore DeserializePersistentStats(std::string_view text, StatsTextNotes* notes = nullptr);

// One record as SerializePersistentStats writes it, followed by its ";".
void AppendShotRecord(std::string& out, std::string_view pack, std::int32_t shot,
                      const ShotStats& stats);

// A closing game's bests kept beside the stats file while another program held its lock: the
// packs it reset, whose bests in the stats file are gone, and the bests it changed.
struct HandOff {
    std::set<std::string> reset;
    LifetimeStore bests;
};
// Its text: one segment "pack|reset|%" a reset pack (the name percent-encoded as a record's with
// "%" would be, whatever it holds), then the records as SerializePersistentStats writes them.
// A reader of the stats text alone skips the reset segments and reads the records.
std::string SerializeHandOff(const HandOff& hand_off);
// Reads the reset segments as well as the records; throws as DeserializePersistentStats.
HandOff DeserializeHandOff(std::string_view text);
