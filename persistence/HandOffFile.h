#pragma once
// The files a closing game leaves beside the stats file while another program holds its lock
// ("<file>.unsaved", "<file>.unsaved.2", ...): a hand-off (StatsText.h) and an end mark, a last
// segment "handoff-end|<order>|<segments>|<checksum>" that readers of the stats text alone skip.
// The order is the hand-off's place among those written, whatever names the folder gives them;
// the count and the checksum (FNV-1a over every byte before it) tell a whole file
// from a torn one. No file system here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "persistence/StatsText.h"

std::string HandOffFileText(const HandOff& hand_off, std::uint64_t order);
// `text` (a hand-off's, as SerializeHandOff gives it) followed by its end mark.
std::string WithEndMark(std::string text, std::uint64_t order);

struct HandOffFileContent {
    HandOff hand_off;
    std::uint64_t order = 0;
};
// Nothing when the text is not a whole hand-off of this scheme: no end mark, a count or a
// checksum that does not match, or a segment that is neither a record nor a reset.
std::optional<HandOffFileContent> ReadHandOffFileText(std::string_view text);

// The number in a hand-off's name beside the stats file named `base` (1 for "<base>.unsaved",
// N for "<base>.unsaved.N"); nothing for any other name, "<base>.unsaved.bak" or
// "<base>.unsaved.02" among them.
std::optional<std::uint64_t> HandOffNumber(const std::filesystem::path::string_type& name,
                                           const std::filesystem::path::string_type& base);

// `earlier` with a hand-off's bests counted as played after it; a pack the hand-off reset keeps
// nothing of `earlier`.
LifetimeStore JoinHandOff(LifetimeStore earlier, const std::set<std::string>& reset,
                          LifetimeStore later);
