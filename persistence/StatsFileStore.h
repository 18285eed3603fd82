#pragma once
// The stats file on disk, with no plugin, host or console: the load, and the saves that never
// replace bests they have not read. Every call returns the lines to log, in order, and the
// caller logs them; nothing here logs. One object per plugin instance, used by one thread at a
// time; everything it does to the disk goes through CurrentFileOperations().
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "persistence/StatsTextCache.h"
#include "stats/ShotStats.h"

struct FileWriteResult;

using LogLines = std::vector<std::string>;

class StatsFileStore {
public:
    // `file` is opened; `logged_path` names it in log lines.
    StatsFileStore(std::filesystem::path file, std::string logged_path);

    struct Loaded {
        LogLines lines;       // every line of the load, in order
        LifetimeStore store;  // what the file holds; empty when it could not be read
    };
    Loaded Load();  // removes leftover temporary files first; forgets what earlier saves knew

    struct Saved {
        LogLines lines;  // every line of the save, in order
        // Bests the file held that this save joined in (read back after it was unreadable):
        // the caller joins them into its store with JoinStoredBests, and its session table's
        // records take the joined bests and keep their runs. Empty when nothing was joined.
        LifetimeStore joined;
    };
    Saved Save(const LifetimeStore& store);  // an empty store is not written
    // The save after `pack`'s lifetime reset: even an empty store, the file before it kept.
    Saved SaveAfterLifetimeReset(const LifetimeStore& store, const std::string& pack);

    const std::filesystem::path& file() const { return file_; }

private:
    enum class SaveKind { kSkipEmptyStore, kAfterLifetimeReset };

    Saved SaveStore(const LifetimeStore& store, SaveKind kind);
    std::string LoggedName(const std::filesystem::path& file) const;
    void LoadText(const std::string& text, LifetimeStore& store, LogLines& lines);
    void KeepUnreadableFile(const std::string& bytes, LogLines& lines);
    bool MayReplaceFile(Saved& saved);
    bool KeepSkippedSegments(LogLines& lines);
    bool KeepFileBeforeReset(LogLines& lines);
    void AddReplaceFailure(const FileWriteResult& result, LogLines& lines) const;

    std::filesystem::path file_;
    std::string logged_path_;
    StatsTextCache text_cache_;  // the encoded packs of the last save

    // What the saves must remember of the last load, so that none replaces bests it has not read.
    struct Remembered {
        bool unreadable = false;            // the file could not be read (or kept): saves leave it
        std::set<std::string> reset_packs;  // reset while unreadable: not taken back from the file
        std::string skipped_text;           // the text loaded, while it had skipped segments
        std::size_t skipped_segments = 0;   // kept aside before the first save replaces the file
    };
    Remembered remembered_;
};
