#pragma once
// The stats file on disk, with no plugin, host or console: the load, and the saves that never
// replace bests they have not read. A save holds the file's lock (StatsFileLock.h); when the file
// changed since this object last read or wrote it (another instance, a sync client), it reads
// it again and applies to it only what this game changed since then (ThreeWayJoin.h). Every call
// returns the lines to log, in order, and the caller logs them; nothing here logs. One object per
// plugin instance, used by one thread at a time; everything it does to the disk goes through
// CurrentFileOperations(). The save's steps are in StatsFileOnDisk.cpp; the copies it keeps
// beside the file and the hand-offs are in StatsFileKeptCopies.cpp.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "persistence/FileOperations.h"
#include "persistence/HandOffFile.h"
#include "persistence/PacksChanged.h"
#include "persistence/StatsFileLock.h"
#include "persistence/StatsText.h"
#include "persistence/StatsTextCache.h"
#include "stats/ShotStats.h"
#include "stats/ThreeWayJoin.h"

struct FileWriteResult;

using LogLines = std::vector<std::string>;

// A copy of the stats file kept before a lifetime reset.
struct KeptResetCopy {
    std::filesystem::path file;
    std::string logged;  // as the log names it
};

class StatsFileOnDisk {
public:
    // `file` is opened; `logged_path` names it in log lines.
    StatsFileOnDisk(std::filesystem::path file, std::string logged_path);

    struct Loaded {
        LogLines lines;       // every line of the load, in order
        LifetimeStore store;  // what the file holds; empty when it could not be read
    };
    Loaded Load();  // removes leftover temporary files first; forgets what earlier saves knew

    struct Saved {
        LogLines lines;  // every line of the save, in order
        // What joining the file (another writer's, a sync client's, or read back after it was
        // unreadable) made of the store this save was handed: the caller takes it into its store
        // and its session table with TakeJoined, keeping their runs. Empty when nothing changed.
        JoinedChanges joined;
        // A lifetime reset whose copy of the file could not be kept: nothing was written, and
        // the caller leaves the pack as it is. `lines` holds the one line that says so.
        bool reset_refused = false;
        // The copy of the file this save kept before a lifetime reset: the reset's own, or, for
        // a reset made while the file could not be read, the first save that read it.
        std::optional<KeptResetCopy> reset_copy;
    };
    // `changed_packs` names every pack whose records may differ from the store handed to the
    // call before (WriterStore::TakeChangedPacks): a save compares only those with what it last
    // encoded.
    // An empty store is not written, unless a reset or a hand-off joined at the load waits for
    // the disk.
    Saved Save(const LifetimeStore& store, PacksChanged changed_packs = PacksChanged::All());
    // Save, as the game closes: when the lock stays held, what this game changed since it last
    // read or wrote the file, lifetime resets included, goes to a hand-off beside it
    // ("<file>.unsaved", ".2", ...; HandOffFile.h), which the next load or save of any game joins
    // (as played after the file's bests, in the order the hand-offs were written) and the next
    // save then removes. A file another program kept putting in place during a save's rounds is
    // kept there the same way.
    Saved SaveAtClose(const LifetimeStore& store, PacksChanged changed_packs = PacksChanged::All());
    // The lifetime reset of `pack`: `store` (as it stands before the reset) is written without
    // `pack`, even when that leaves nothing, and the file as it stood is kept beside it first
    // (".before-reset", ".before-reset.2", ...). A file that cannot be read now is kept the same
    // way by the first save that reads it, and that pack's records stay out of the join.
    Saved SaveAfterLifetimeReset(const LifetimeStore& store, const std::string& pack,
                                 PacksChanged changed_packs = PacksChanged::All());

    void SetLockWait(const LockWait& wait) { lock_wait_ = wait; }
    const std::filesystem::path& file() const { return file_; }

private:
    enum class SaveKind { kSkipEmptyStore, kAfterLifetimeReset, kClosing };

    // A save's steps, in order: a reset's copy of the file, the lock, the look at the file, the
    // hand-offs joined, the store written.
    Saved SaveStore(const LifetimeStore& store, SaveKind kind, const std::string& reset_pack,
                    const PacksChanged& changed_packs);
    Saved WithResetCopy(Saved saved);  // with the copy the save kept before a reset, if any
    bool StartReset(const LifetimeStore& store, const std::string& pack,
                    std::optional<LifetimeStore>& without_pack, Saved& saved);
    bool LookBeforeReplacing(const std::filesystem::path& target, Saved& saved,
                             std::optional<LifetimeStore>& theirs, FileStatus& seen);
    bool JoinHandOffsAndWrite(const LifetimeStore& ours, std::optional<LifetimeStore> theirs,
                              const FileStatus& seen, Saved& saved);
    std::string LoggedName(const std::filesystem::path& file) const;
    bool LoadText(const std::string& text, LifetimeStore& store, LogLines& lines, bool at_load);
    void KeepUnreadableFile(const std::string& bytes, LogLines& lines);
    struct HandOffFound {
        std::filesystem::path file;
        std::uint64_t number;  // in its name
        HandOffFileContent content;
    };
    std::vector<HandOffFound> FindHandOffs(LogLines& lines) const;
    // `joining`: the line that says each is joined (not for a reset's copy, which only holds them).
    HandOff ReadLeftBests(std::vector<std::filesystem::path>& files, LogLines& lines,
                          bool joining = true) const;
    std::uint64_t NextHandOffOrder(LogLines& lines) const;
    void KeepForNextSave(const LifetimeStore& store, LogLines& lines);
    enum class Refusal { kNone, kUnreadable, kReadOnly };
    // `theirs` receives the file's bests when it must be joined.
    // `seen`: the file as the look found it.
    Refusal MayReplaceFile(const std::filesystem::path& target, Saved& saved,
                           std::optional<LifetimeStore>& theirs, FileStatus& seen);
    bool ReadBack(const FileStatus& seen, bool changed, Saved& saved,
                  std::optional<LifetimeStore>& theirs);
    bool KeepCopyBeforeReset(const std::string& bytes, const std::string& failure, LogLines& lines);
    bool KeepResetCopy(const std::string& bytes, LogLines& lines);
    bool KeepSkippedSegments(LogLines& lines);
    bool KeepFileBeforeReset(LogLines& lines);
    const LifetimeStore& StoreToWrite(const LifetimeStore& store,
                                      const std::optional<LifetimeStore>& theirs,
                                      LifetimeStore& joined, Saved& saved) const;
    enum class Displaced { kKept, kJoin, kUnread };
    Displaced ReadDisplaced(const std::filesystem::path& displaced,
                            std::optional<LifetimeStore>& theirs, Saved& saved);
    void FinishSave(const FileWriteResult& result, const LifetimeStore& written, Saved& saved);
    void TakeAsBase(const LifetimeStore& written);  // what a save wrote becomes the base
    void KeepEarlier(const std::string& pack, const ShotTable& was, const ShotTable* now);
    std::error_code KeepDisplacedForNextSave(const std::filesystem::path& displaced,
                                             LogLines& lines);
    // `expected`: the file this save read (or found missing) at its look; `file_read` its
    // bests, when `theirs` holds more than the file (nothing: `theirs`, or the base). False when
    // nothing was written.
    bool WriteStore(const LifetimeStore& store, std::optional<LifetimeStore> theirs,
                    const LifetimeStore* file_read, FileStatus expected, Saved& saved);
    void AddReplaceFailure(const FileWriteResult& result, LogLines& lines) const;

    std::filesystem::path file_;
    std::string logged_path_;
    StatsTextCache text_cache_;  // the encoded packs of the last save
    LockWait lock_wait_;
    std::vector<std::filesystem::path> left_files_;  // joined by the save running: removed after
    std::optional<KeptResetCopy> reset_copy_;        // kept by the save running

    // What the saves must remember of the last load, so that none replaces bests it has not read.
    struct Remembered {
        bool unreadable = false;            // the file could not be read (or kept): saves leave it
        std::set<std::string> reset_packs;  // reset while unreadable: not taken back from the file
        std::string skipped_text;           // the text loaded, while it had skipped segments
        std::size_t skipped_segments = 0;   // kept aside before the first save replaces the file
        FileStatus last_seen;               // the file as this object last read or wrote it
        LifetimeStore base;                 // its bests: what this game's changes are made on
        EarlierBests earlier;             // bests the base held before, which this game moved past
        bool reset_copy_pending = false;  // reset while unreadable: keep the file when it reads
        bool hand_offs_joined = false;    // by the load, in memory: the next save writes them
        // The packs the text cache encoded again or dropped since `base` was last brought up to
        // what a save wrote, so that a save copies those into it and not every pack; all of
        // them once after a load, when the cache's packs are not the base's.
        PacksChanged changed_since_base = PacksChanged::All();
        // The packs in which the store handed to the saves may differ from the one the text
        // cache last encoded.
        PacksChanged changed_since_encoded = PacksChanged::All();
    };
    Remembered remembered_;
};
