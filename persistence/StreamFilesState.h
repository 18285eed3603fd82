#pragma once
// What the plugin keeps of its stream files between two rewrites.
#include <optional>
#include <set>
#include <string>

#include "persistence/StreamFolder.h"
#include "ui/StreamTexts.h"

struct StreamFilesState {
    std::optional<StreamFolder> folder;  // data/HalvarenStream; set by onLoad
    // The texts last handed to the folder; none while the switch is off, so that switching it on
    // writes every file again.
    std::optional<StreamTexts> handed;
    bool look_pending = false;              // the next look at the current boost is scheduled
    std::set<std::string> failures_logged;  // each file (or the folder) logged once a session
};
