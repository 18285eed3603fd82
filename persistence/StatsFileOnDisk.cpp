// The stats file: the lifetime store read once at load and written whole at every save. A save
// never replaces a file whose bests it has not read: a file that could not be read stays as it
// is until a later save reads it, and what the load skipped or could not convert is kept aside
// first.
#include "persistence/StatsFileOnDisk.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

#include "persistence/FileAccess.h"
#include "persistence/FileOperations.h"
#include "persistence/HandOffFile.h"
#include "persistence/PlatformFiles.h"
#include "persistence/StatsText.h"
#include "stats/LifetimeBest.h"
#include "text/NumberText.h"
#include "text/TextBuilder.h"

namespace {

const std::string kLoadErrorPrefix =
    "Error deserializing persistent data from file. Resetting stats. Error: ";
const std::string kSaveErrorPrefix = "Error saving persistent data to file. Error: ";
const std::string kCannotOpenForWriting = "Error: Could not open persistence file for writing.";

std::string UnreadableLine(const std::string& logged_path, const std::string& message) {
    return "Persistence file could not be read, so no save will replace it: " + logged_path +
           ". Error: " + message;
}

std::string ChangedLine(const std::string& logged_path) {
    return "Stats file changed on disk since this game last read or wrote it; its bests are "
           "joined with this session's: " +
           logged_path;
}

// One line for each record of the older format that a reading took.
void AddLegacyRecordLines(const StatsTextNotes& notes, LogLines& lines) {
    for (std::size_t i = 0; i < notes.legacy_records; ++i)
        lines.push_back(
            "Deserialized legacy 6-segment data. Assuming lifetime_attempts_at_best = 10.");
}

}  // namespace

StatsFileOnDisk::StatsFileOnDisk(std::filesystem::path file, std::string logged_path)
    : file_(std::move(file)), logged_path_(std::move(logged_path)) {}

// A file beside the stats file as the log names it: the logged path and the file's suffix.
std::string StatsFileOnDisk::LoggedName(const std::filesystem::path& file) const {
    const auto& base = file_.native();
    const auto& name = file.native();
    if (name.size() > base.size() && name.compare(0, base.size(), base) == 0) {
        std::string suffix;
        for (auto c = name.begin() + base.size(); c != name.end(); ++c) {
            suffix.push_back(static_cast<char>(*c));  // our suffixes are ASCII
        }
        return logged_path_ + suffix;
    }
    return file.string();
}

// The file's text into `store`, with the lines a load logs after opening it; false when it held
// no bests to join (empty, or text that did not convert).
bool StatsFileOnDisk::LoadText(const std::string& text, LifetimeStore& store, LogLines& lines,
                               bool at_load) {
    if (text.empty()) {
        store.clear();
        lines.push_back("Persistence file was empty.");
        return false;
    }
    StatsTextNotes notes;
    try {
        store = DeserializePersistentStats(text, &notes);
        AddLegacyRecordLines(notes, lines);
        // The count is the load's: a save's read in mid-play only joins the file's bests.
        const auto packs = static_cast<std::int64_t>(store.size());
        if (at_load)
            lines.push_back(
                (TextBuilder() << "Loaded persistent stats for " << packs << " packs from file.")
                    .str());
        remembered_.skipped_segments = notes.skipped_segments;
        remembered_.skipped_text = notes.skipped_segments > 0 ? text : std::string();
        return true;
    } catch (const std::logic_error& error) {  // the text did not convert
        AddLegacyRecordLines(notes, lines);
        lines.push_back(kLoadErrorPrefix + error.what());
        store.clear();
        KeepUnreadableFile(text, lines);
    } catch (const std::exception& error) {  // out of memory: the file was not read
        AddLegacyRecordLines(notes, lines);
        lines.push_back(kLoadErrorPrefix + error.what());
        store.clear();
        remembered_.unreadable = true;
    }
    return false;
}

StatsFileOnDisk::Loaded StatsFileOnDisk::Load() {
    RemoveLeftoverTemporaryFiles(file_);
    remembered_ = Remembered();
    Loaded loaded;
    std::error_code ignored;  // a name that cannot be examined fails the read below too
    remembered_.last_seen = CurrentFileOperations().status(ResolveSymbolicLinks(file_), ignored);
    const FileReadResult read = ReadWholeFile(file_);
    if (read.outcome != FileReadResult::Outcome::kRead) {
        loaded.lines.push_back(
            "Persistence file does not exist or could not be opened. Starting fresh.");
        if (read.outcome == FileReadResult::Outcome::kUnreadable) {
            remembered_.unreadable = true;
            loaded.lines.push_back(UnreadableLine(logged_path_, read.message));
        }
        return loaded;
    }
    loaded.lines.push_back("Persistence file successfully opened and read.");
    LoadText(read.bytes, loaded.store, loaded.lines, true);
    remembered_.base = loaded.store;
    // Joined in memory, not in the base: the next save writes them, and removes their files.
    std::vector<std::filesystem::path> ignored_files;
    HandOff left = ReadLeftBests(ignored_files, loaded.lines);
    loaded.store = JoinHandOff(std::move(loaded.store), left.reset, std::move(left.bests));
    remembered_.hand_offs_joined = !ignored_files.empty();
    return loaded;
}

// Reads the file again, as a load would, for its bests to join this session's: after a load or
// a save that could not read it (`changed` false), or because someone else wrote it since this
// object last read or wrote it. Packs reset meanwhile stay out of the join.
bool StatsFileOnDisk::ReadBack(const FileStatus& seen, bool changed, Saved& saved,
                               std::optional<LifetimeStore>& theirs) {
    const FileReadResult read = ReadWholeFile(file_);
    if (read.outcome == FileReadResult::Outcome::kUnreadable) {
        // Lines of a read that still fails stay unlogged: the save's refusal line says it.
        if (!remembered_.unreadable)
            saved.lines.push_back(UnreadableLine(logged_path_, read.message));
        remembered_.unreadable = true;
        return false;
    }
    remembered_.unreadable = false;
    remembered_.last_seen = seen;
    if (read.outcome == FileReadResult::Outcome::kMissing) {
        remembered_.reset_copy_pending = false;
        return true;
    }
    LogLines lines = {changed ? ChangedLine(logged_path_)
                              : "Persistence file successfully opened and read."};
    if (!KeepResetCopy(read.bytes, lines)) {
        remembered_.unreadable = true;
        saved.lines.insert(saved.lines.end(), lines.begin(), lines.end());
        return false;
    }
    LifetimeStore loaded;
    // A file read at last, after a load that could not read it, is counted as a load counts it.
    const bool converted = LoadText(read.bytes, loaded, lines, !changed);
    if (remembered_.unreadable) return false;
    saved.lines.insert(saved.lines.end(), lines.begin(), lines.end());
    // A file with no bests to join (kept aside when it did not convert) is replaced as it is;
    // one another game emptied since (a reset that took its last pack) holds no bests there.
    if (converted || (changed && read.bytes.empty())) theirs = std::move(loaded);
    return true;
}

// The file is examined at every save, its last link not followed: anything but a regular file
// or none is handled as a file that cannot be read, and a file the player made read-only is one
// that cannot be opened for writing: both are left as they are.
StatsFileOnDisk::Refusal StatsFileOnDisk::MayReplaceFile(const std::filesystem::path& target,
                                                         Saved& saved,
                                                         std::optional<LifetimeStore>& theirs,
                                                         FileStatus& seen) {
    std::error_code error;
    seen = CurrentFileOperations().status(target, error);
    if (seen.kind == FileStatus::Kind::kRegular && seen.read_only) return Refusal::kReadOnly;
    if (seen.kind == FileStatus::Kind::kOther || remembered_.unreadable) {
        if (!ReadBack(seen, false, saved, theirs)) return Refusal::kUnreadable;
    } else if (!seen.SameVersion(remembered_.last_seen) &&
               seen.kind == FileStatus::Kind::kRegular) {
        if (!ReadBack(seen, true, saved, theirs)) return Refusal::kUnreadable;
    }
    return Refusal::kNone;
}

void StatsFileOnDisk::AddReplaceFailure(const FileWriteResult& result, LogLines& lines) const {
    if (result.failure == FileWriteResult::Failure::kCreate) {
        lines.push_back(kCannotOpenForWriting);
    } else {
        lines.push_back(kSaveErrorPrefix + result.message);
    }
}

// The store as it is while the file is the one this object last read or wrote; otherwise the file
// found, `theirs`, with what this game changed since.
const LifetimeStore& StatsFileOnDisk::StoreToWrite(const LifetimeStore& store,
                                                   const std::optional<LifetimeStore>& theirs,
                                                   LifetimeStore& joined, Saved& saved) const {
    if (theirs) {
        joined = ThreeWayJoin(remembered_.base, store, *theirs, remembered_.reset_packs,
                              &remembered_.earlier);
        saved.joined = ChangesOfJoin(store, joined);
        return joined;
    }
    // What the store holds of a pack reset since was played after the reset: a reset's own save
    // is handed the store without the pack.
    return store;
}

// The file a swap took out of the name when it was not the one this save read: someone put it
// in place after the look. kJoin with its bests in `theirs`; kKept when it held none to join
// (empty, or kept aside as it did not convert); kUnread when it could not be read or kept.
StatsFileOnDisk::Displaced StatsFileOnDisk::ReadDisplaced(const std::filesystem::path& displaced,
                                                          std::optional<LifetimeStore>& theirs,
                                                          Saved& saved) {
    const FileReadResult read = ReadWholeFile(displaced);
    if (read.outcome != FileReadResult::Outcome::kRead) return Displaced::kUnread;
    saved.lines.push_back(ChangedLine(logged_path_));
    LifetimeStore loaded;
    const bool converted = LoadText(read.bytes, loaded, saved.lines, false);
    if (remembered_.unreadable) return Displaced::kUnread;
    if (!converted) return Displaced::kKept;
    theirs = std::move(loaded);
    return Displaced::kJoin;
}

// The base's records that `written` moves past, kept as bests this game held earlier.
void StatsFileOnDisk::KeepEarlier(const std::string& pack, const ShotTable& was,
                                  const ShotTable* now) {
    for (const auto& [shot, record] : was) {
        const auto next = now == nullptr ? ShotTable::const_iterator() : now->find(shot);
        if (now != nullptr && next != now->end() && SameBests(next->second, record)) continue;
        std::vector<ShotStats>& held = remembered_.earlier[pack][shot];
        if (std::none_of(held.begin(), held.end(),
                         [&](const ShotStats& kept) { return SameBests(kept, record); }))
            held.push_back(record);
    }
}

// A whole copy of the store at every save would cost more than the save's write.
void StatsFileOnDisk::TakeAsBase(const LifetimeStore& written) {
    LifetimeStore& base = remembered_.base;
    if (remembered_.changed_since_base.all()) {
        for (const auto& [pack, shots] : base) {
            const auto now = written.find(pack);
            KeepEarlier(pack, shots, now == written.end() ? nullptr : &now->second);
        }
        base = written;
    } else {
        for (const std::string& pack : remembered_.changed_since_base.names()) {
            const auto table = written.find(pack);
            const auto was = base.find(pack);
            if (was != base.end())
                KeepEarlier(pack, was->second, table == written.end() ? nullptr : &table->second);
            if (table == written.end())
                base.erase(pack);
            else
                base[pack] = table->second;
        }
    }
    remembered_.changed_since_base = PacksChanged();
}

void StatsFileOnDisk::FinishSave(const FileWriteResult& result, const LifetimeStore& written,
                                 Saved& saved) {
    for (const std::filesystem::path& left : left_files_) CurrentFileOperations().remove(left);
    left_files_.clear();
    saved.lines.push_back("Saved persistent stats to dedicated file.");
    remembered_.last_seen = result.written;
    TakeAsBase(written);
    remembered_.reset_packs.clear();
    remembered_.hand_offs_joined = false;
}

// The new file is swapped into place, and what came out is looked at: a file put in place after
// the look is joined and the save made again, a few times at most; then it is kept beside the
// file, unread by this save, for the next one to join. Whatever came out is joined from the file
// this save read, its base as far as this save can tell, with what this save wrote as its side.
bool StatsFileOnDisk::WriteStore(const LifetimeStore& store, std::optional<LifetimeStore> theirs,
                                 const LifetimeStore* file_read, FileStatus expected,
                                 Saved& saved) {
    constexpr int kRounds = 3;
    FileOperations& files = CurrentFileOperations();
    const LifetimeStore& expected_bests = file_read != nullptr ? *file_read
                                          : theirs             ? *theirs
                                                               : remembered_.base;
    LifetimeStore joined;
    const LifetimeStore* written = &StoreToWrite(store, theirs, joined, saved);
    for (int round = 1;; ++round) {
        // A store of this save's own making (a join, packs held back) may differ anywhere.
        const bool handed = written == &store;
        const std::string& text = text_cache_.Serialize(
            *written, handed ? remembered_.changed_since_encoded : PacksChanged::All());
        remembered_.changed_since_base.Add(text_cache_.TakeEncoded());
        remembered_.changed_since_encoded = handed ? PacksChanged() : PacksChanged::All();
        const FileWriteResult result = SwapFileContents(file_, text);
        if (!result.ok()) {
            AddReplaceFailure(result, saved.lines);
            return false;
        }
        std::optional<LifetimeStore> displaced_bests;
        const Displaced displaced =
            !result.swapped || result.displaced.SameVersion(expected) ? Displaced::kKept
            : round < kRounds ? ReadDisplaced(result.file, displaced_bests, saved)
                              : Displaced::kUnread;
        if (displaced == Displaced::kKept) {
            if (result.swapped) files.remove(result.file);
            FinishSave(result, *written, saved);
            return true;
        }
        if (displaced == Displaced::kUnread) {
            // Not kept: the file is back in place, and the next save reads it.
            if (const std::error_code error = KeepDisplacedForNextSave(result.file, saved.lines)) {
                saved.lines.push_back(kSaveErrorPrefix + error.message());
                return false;
            }
            FinishSave(result, *written, saved);
            return true;
        }
        files.remove(result.file);
        LifetimeStore next = ThreeWayJoin(expected_bests, *written, *displaced_bests,
                                          remembered_.reset_packs, &remembered_.earlier);
        joined = std::move(next);
        written = &joined;
        saved.joined = ChangesOfJoin(store, joined);
        expected = result.written;
    }
}

// The store a reset's save is handed still holds the pack's bests from before the reset: none of
// them may reach the file again, whatever another game wrote since. False when the reset is
// refused (its copy of the file could not be kept).
bool StatsFileOnDisk::StartReset(const LifetimeStore& store, const std::string& pack,
                                 std::optional<LifetimeStore>& without_pack, Saved& saved) {
    if (!KeepFileBeforeReset(saved.lines)) {
        saved.reset_refused = true;
        return false;
    }
    remembered_.reset_packs.insert(pack);
    if (store.count(pack) > 0) {
        without_pack = store;
        without_pack->erase(pack);
    }
    return true;
}

// The look at the file before it is replaced; false, with the line that says why, when it may
// not be (read-only, or not read).
bool StatsFileOnDisk::LookBeforeReplacing(const std::filesystem::path& target, Saved& saved,
                                          std::optional<LifetimeStore>& theirs, FileStatus& seen) {
    const Refusal refusal = MayReplaceFile(target, saved, theirs, seen);
    if (refusal == Refusal::kReadOnly) {
        saved.lines.push_back(kCannotOpenForWriting);
        return false;
    }
    if (refusal == Refusal::kUnreadable || !KeepSkippedSegments(saved.lines)) {
        saved.lines.push_back(
            "Stats file not saved: it could not be read, so it is left as it is: " + logged_path_);
        return false;
    }
    return true;
}

// The hand-offs beside the file joined into what the save found, then the store written. With
// hand-offs, their bests count as played after the file's, less the packs they reset (a file
// that is missing or replaced as it is stands as ours), and the later rounds of the save join from
// the file as read: what the hand-offs hold is this save's to bring, not the file's.
bool StatsFileOnDisk::JoinHandOffsAndWrite(const LifetimeStore& ours,
                                           std::optional<LifetimeStore> theirs,
                                           const FileStatus& seen, Saved& saved) {
    left_files_.clear();
    HandOff left = ReadLeftBests(left_files_, saved.lines);
    if (left.bests.empty() && left.reset.empty())
        return WriteStore(ours, std::move(theirs), nullptr, seen, saved);
    LifetimeStore with_hand_offs =
        JoinHandOff(theirs ? *theirs : ours, left.reset, std::move(left.bests));
    return WriteStore(ours, std::move(with_hand_offs), theirs ? &*theirs : &remembered_.base, seen,
                      saved);
}

StatsFileOnDisk::Saved StatsFileOnDisk::SaveStore(const LifetimeStore& store, SaveKind kind,
                                                  const std::string& reset_pack,
                                                  const PacksChanged& changed_packs) {
    remembered_.changed_since_encoded.Add(changed_packs);
    Saved saved;
    // An empty store is written when it empties a file: a reset not yet on the disk, or one a
    // hand-off joined at the load brought.
    if (store.empty() && kind != SaveKind::kAfterLifetimeReset && remembered_.reset_packs.empty() &&
        !remembered_.hand_offs_joined) {
        saved.lines.push_back("No data to save. Skipping file write.");
        return saved;
    }
    try {
        std::optional<LifetimeStore> without_reset;
        if (kind == SaveKind::kAfterLifetimeReset &&
            !StartReset(store, reset_pack, without_reset, saved))
            return saved;
        const LifetimeStore& ours = without_reset ? *without_reset : store;
        const std::filesystem::path target = ResolveSymbolicLinks(file_);
        const StatsFileLock lock(target, lock_wait_);
        if (lock.outcome() == StatsFileLock::Outcome::kHeld) {
            saved.lines.push_back("Stats file not saved: another program holds its lock: " +
                                  LoggedName(lock.file()) + lock.Holder());
            if (kind == SaveKind::kClosing) KeepForNextSave(ours, saved.lines);
            return saved;
        }
        // The lock only orders the writers: where none can be had (its name a folder, a file
        // that cannot be opened, a file system without locks), the save goes ahead without it.
        // A folder that refuses writes refuses the save's own file too, and only that is said.
        const std::size_t lock_line_at = saved.lines.size();
        std::optional<LifetimeStore> theirs;
        FileStatus seen;
        if (!LookBeforeReplacing(target, saved, theirs, seen)) return saved;
        const bool written = JoinHandOffsAndWrite(ours, std::move(theirs), seen, saved);
        if (written && lock.outcome() == StatsFileLock::Outcome::kFailed)
            saved.lines.insert(saved.lines.begin() + static_cast<std::ptrdiff_t>(lock_line_at),
                               "Stats file saved without its lock, which could not be taken: " +
                                   LoggedName(lock.file()) + ". Error: " + lock.message());
    } catch (const std::exception& error) {
        saved.lines.push_back(kSaveErrorPrefix + error.what());
    }
    return saved;
}

StatsFileOnDisk::Saved StatsFileOnDisk::WithResetCopy(Saved saved) {
    saved.reset_copy = std::exchange(reset_copy_, std::nullopt);
    return saved;
}

StatsFileOnDisk::Saved StatsFileOnDisk::Save(const LifetimeStore& store,
                                             PacksChanged changed_packs) {
    return WithResetCopy(SaveStore(store, SaveKind::kSkipEmptyStore, std::string(), changed_packs));
}

StatsFileOnDisk::Saved StatsFileOnDisk::SaveAtClose(const LifetimeStore& store,
                                                    PacksChanged changed_packs) {
    return WithResetCopy(SaveStore(store, SaveKind::kClosing, std::string(), changed_packs));
}

StatsFileOnDisk::Saved StatsFileOnDisk::SaveAfterLifetimeReset(const LifetimeStore& store,
                                                               const std::string& pack,
                                                               PacksChanged changed_packs) {
    return WithResetCopy(SaveStore(store, SaveKind::kAfterLifetimeReset, pack, changed_packs));
}
