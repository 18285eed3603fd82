#pragma once
// The stream folder, data/HalvarenStream/ beside the stats file: the files streaming software
// shows as text sources. Each file is replaced whole (a new file renamed over the old one), so a
// reader never sees half a line; none is flushed, since the next change writes it again anyway.
// A plain object: no plugin, host or console. Used by one thread at a time.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ui/StreamTexts.h"

// A file, or the folder itself, that could not be written.
struct StreamWriteFailure {
    std::string name;    // as the player finds it under the host folder: data/HalvarenStream/...
    std::string reason;  // the system's message
    bool operator==(const StreamWriteFailure&) const = default;
};

class StreamFilesOnDisk {
public:
    // Makes `folder` when it is missing and writes each file whose text differs from what this
    // object last wrote there. A new `round` (the switch went on again: the player may have
    // changed the folder meanwhile) writes every file; so does a file that failed last time.
    std::vector<StreamWriteFailure> Write(const std::filesystem::path& folder,
                                          const StreamTexts& texts, std::uint64_t round);

private:
    std::uint64_t round_ = 0;
    std::map<std::string, std::string> written_;  // file name -> the text last written
};
