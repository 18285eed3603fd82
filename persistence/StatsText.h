#pragma once
// The stats file's text and its two conversions. One record per shot of the lifetime store,
//   pack|shot|lifetime_best_successes|lifetime_attempts_at_best|total|success|min
// records joined by ";", no header, no line break, no escaping. Numbers never depend on the
// process locale. Neither conversion touches the file system.
#include <cstdint>
#include <string>
#include <string_view>

#include "stats/ShotStats.h"

// Every shot of every pack, packs in byte-wise name order and shots by index; "" for no shot.
std::string SerializePersistentStats(const LifetimeStore& store);

// A new store from the text; records of 6 fields are the older format and log a line through
// global_cvar_manager. Throws the first conversion error of ReadIntField / ReadFloatField.
LifetimeStore DeserializePersistentStats(std::string_view text);

// One record as SerializePersistentStats writes it, followed by its ";".
void AppendShotRecord(std::string& out, std::string_view pack, std::int32_t shot,
                      const ShotStats& stats);
