#pragma once
// What the game thread keeps of the stream files between two rewrites.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "ui/StreamTexts.h"

struct StreamFilesGameSide {
    std::filesystem::path folder;  // data/HalvarenStream under the host folder; set by onLoad
    // The texts last handed to the writer; none while the switch is off.
    std::optional<StreamTexts> handed;
    std::uint64_t round = 0;  // up by one each time the switch goes on: every file is written again
    bool look_pending = false;              // the next look at the current boost is scheduled
    std::set<std::string> failures_logged;  // each file (or the folder) logged once a session
};
