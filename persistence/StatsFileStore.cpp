// The stats file: the lifetime store read once at load and written whole at every save. A save
// never replaces a file whose bests it has not read: a file that could not be read stays as it
// is until a later save reads it, and what the load skipped or could not convert is kept aside
// first.
#include "persistence/StatsFileStore.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "persistence/FileAccess.h"
#include "persistence/FileOperations.h"
#include "persistence/NumberText.h"
#include "persistence/PlatformFiles.h"
#include "persistence/StatsText.h"
#include "plugin/LogLine.h"
#include "stats/LifetimeBest.h"

namespace {

const std::string kLoadErrorPrefix =
    "Error deserializing persistent data from file. Resetting stats. Error: ";
const std::string kSaveErrorPrefix = "Error saving persistent data to file. Error: ";
const std::string kKeptSuffix = ".bad";
const std::string kBeforeResetSuffix = ".before-reset";

std::string UnreadableLine(const std::string& logged_path, const std::string& message) {
    return "Persistence file could not be read, so no save will replace it: " + logged_path +
           ". Error: " + message;
}

// One line for each record of the older format that a reading took.
void AddLegacyRecordLines(const StatsTextNotes& notes, LogLines& lines) {
    for (std::size_t i = 0; i < notes.legacy_records; ++i)
        lines.push_back(
            "Deserialized legacy 6-segment data. Assuming lifetime_attempts_at_best = 10.");
}

}  // namespace

StatsFileStore::StatsFileStore(std::filesystem::path file, std::string logged_path)
    : file_(std::move(file)), logged_path_(std::move(logged_path)) {}

// A file beside the stats file as the log names it: the logged path and the file's suffix.
std::string StatsFileStore::LoggedName(const std::filesystem::path& file) const {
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

// A file that no longer converts may still hold bests worth recovering by hand; the next save
// will replace it, so its bytes are kept beside it first. When they cannot be, it stays.
void StatsFileStore::KeepUnreadableFile(const std::string& bytes, LogLines& lines) {
    const FileWriteResult kept = KeepCopyBeside(file_, kKeptSuffix, bytes);
    if (kept.ok()) {
        lines.push_back("Unreadable stats file kept as: " + LoggedName(kept.file));
    } else {
        lines.push_back("Could not keep unreadable stats file as: " + LoggedName(kept.file) +
                        ". Error: " + kept.message);
        remembered_.unreadable = true;
    }
}

// The file's text into `store`, with the lines a load logs after opening it.
void StatsFileStore::LoadText(const std::string& text, LifetimeStore& store, LogLines& lines) {
    if (text.empty()) {
        store.clear();
        lines.push_back("Persistence file was empty.");
        return;
    }
    StatsTextNotes notes;
    try {
        store = DeserializePersistentStats(text, &notes);
        AddLegacyRecordLines(notes, lines);
        const auto packs = static_cast<std::int64_t>(store.size());
        lines.push_back(
            (TextBuilder() << "Loaded persistent stats for " << packs << " packs from file.")
                .str());
        remembered_.skipped_segments = notes.skipped_segments;
        remembered_.skipped_text = notes.skipped_segments > 0 ? text : std::string();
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
}

StatsFileStore::Loaded StatsFileStore::Load() {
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
    LoadText(read.bytes, loaded.store, loaded.lines);
    return loaded;
}

// The file's bytes as they stood before a lifetime reset, kept beside it; `failure` starts the
// line of a copy that could not be written.
bool StatsFileStore::KeepCopyBeforeReset(const std::string& bytes, const std::string& failure,
                                         LogLines& lines) {
    const FileWriteResult kept = KeepCopyBeside(file_, kBeforeResetSuffix, bytes);
    if (!kept.ok()) {
        lines.push_back(failure + LoggedName(kept.file) + ". Error: " + kept.message);
        return false;
    }
    lines.push_back("Stats file before the lifetime reset kept as: " + LoggedName(kept.file));
    return true;
}

// A reset made while the file could not be read kept no copy of it: the first read keeps one.
bool StatsFileStore::KeepResetCopy(const std::string& bytes, LogLines& lines) {
    if (!remembered_.reset_copy_pending) return true;
    if (!KeepCopyBeforeReset(bytes,
                             "Could not keep the stats file before the lifetime reset as: ", lines))
        return false;
    remembered_.reset_copy_pending = false;
    return true;
}

// Reads the file again, as a load would, for its bests to join this session's: after a load or
// a save that could not read it (`changed` false), or because someone else wrote it since this
// object last read or wrote it. Packs reset meanwhile stay out of the join.
bool StatsFileStore::ReadBack(const FileStatus& seen, bool changed, Saved& saved) {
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
    LogLines lines = {changed ? "Stats file changed on disk since this game last read or wrote "
                                "it; its bests are joined with this session's: " +
                                    logged_path_
                              : "Persistence file successfully opened and read."};
    if (!KeepResetCopy(read.bytes, lines)) {
        remembered_.unreadable = true;
        saved.lines.insert(saved.lines.end(), lines.begin(), lines.end());
        return false;
    }
    LifetimeStore loaded;
    LoadText(read.bytes, loaded, lines);
    if (remembered_.unreadable) return false;
    saved.lines.insert(saved.lines.end(), lines.begin(), lines.end());
    for (const std::string& pack : remembered_.reset_packs) loaded.erase(pack);
    saved.joined = std::move(loaded);
    return true;
}

// The file is examined at every save, its last link not followed: anything but a regular file
// or none is handled as a file that cannot be read, and a file the player made read-only is
// left as it is.
bool StatsFileStore::MayReplaceFile(const std::filesystem::path& target, Saved& saved) {
    std::error_code error;
    const FileStatus seen = CurrentFileOperations().status(target, error);
    if (seen.kind == FileStatus::Kind::kOther || remembered_.unreadable) {
        if (!ReadBack(seen, false, saved)) return false;
    } else if (!seen.SameVersion(remembered_.last_seen) &&
               seen.kind == FileStatus::Kind::kRegular) {
        if (!ReadBack(seen, true, saved)) return false;
    }
    const bool read_only = seen.kind == FileStatus::Kind::kRegular && seen.read_only;
    if (read_only && !remembered_.read_only) {
        saved.lines.push_back("Stats file is read-only, so no save will replace it: " +
                              logged_path_);
    }
    remembered_.read_only = read_only;
    return !read_only;
}

// Segments the load skipped would be erased by the save: their file is kept aside once.
bool StatsFileStore::KeepSkippedSegments(LogLines& lines) {
    if (remembered_.skipped_segments == 0) return true;
    const FileWriteResult kept = KeepCopyBeside(file_, kKeptSuffix, remembered_.skipped_text);
    if (!kept.ok()) {
        lines.push_back("Could not keep the stats file with unreadable segments as: " +
                        LoggedName(kept.file) + ". Error: " + kept.message);
        remembered_.unreadable = true;
        return false;
    }
    std::string line = "Stats file had ";
    AppendCount(line, static_cast<std::int64_t>(remembered_.skipped_segments), "unreadable segment",
                "unreadable segments");
    lines.push_back(line + "; it is kept as: " + LoggedName(kept.file));
    remembered_.skipped_segments = 0;
    remembered_.skipped_text = std::string();
    return true;
}

// Every reset keeps its own copy, so that a reset clicked by mistake can be undone by hand, and
// one made before it too. A reset whose copy cannot be written does not happen.
bool StatsFileStore::KeepFileBeforeReset(LogLines& lines) {
    const FileReadResult read = ReadWholeFile(file_);
    if (read.outcome == FileReadResult::Outcome::kMissing) return true;
    if (read.outcome == FileReadResult::Outcome::kUnreadable) {
        remembered_.reset_copy_pending = true;
        return true;
    }
    return KeepCopyBeforeReset(
        read.bytes, "Lifetime stats not reset: the stats file could not be kept as: ", lines);
}

void StatsFileStore::AddReplaceFailure(const FileWriteResult& result, LogLines& lines) const {
    if (result.failure == FileWriteResult::Failure::kCreate) {
        lines.push_back("Error: Could not open persistence file for writing.");
        lines.push_back("Could not create temporary file: " + LoggedName(result.file) +
                        ". Error: " + result.message);
    } else {
        lines.push_back(kSaveErrorPrefix + result.message);
    }
}

// The store joined with what the file held, without the packs reset since the file was read.
void StatsFileStore::WriteStore(const LifetimeStore& store, Saved& saved) {
    const LifetimeStore* written = &store;
    LifetimeStore joined;
    if (!saved.joined.empty() || !remembered_.reset_packs.empty()) {
        joined = store;
        for (const std::string& pack : remembered_.reset_packs) joined.erase(pack);
        JoinStoredBests(joined, saved.joined);
        written = &joined;
    }
    const FileWriteResult result = ReplaceFileContents(file_, text_cache_.Serialize(*written));
    if (!result.ok()) {
        AddReplaceFailure(result, saved.lines);
        return;
    }
    saved.lines.push_back("Saved persistent stats to dedicated file.");
    remembered_.last_seen = result.written;
    remembered_.reset_packs.clear();
}

StatsFileStore::Saved StatsFileStore::SaveStore(const LifetimeStore& store, SaveKind kind,
                                                const std::string& reset_pack) {
    Saved saved;
    if (store.empty() && kind == SaveKind::kSkipEmptyStore) {
        saved.lines.push_back("No data to save. Skipping file write.");
        return saved;
    }
    try {
        if (kind == SaveKind::kAfterLifetimeReset) {
            if (!KeepFileBeforeReset(saved.lines)) {
                saved.reset_refused = true;
                return saved;
            }
            remembered_.reset_packs.insert(reset_pack);
        }
        const std::filesystem::path target = ResolveSymbolicLinks(file_);
        const StatsFileLock lock(target, lock_wait_);
        if (lock.outcome() == StatsFileLock::Outcome::kHeld) {
            saved.lines.push_back("Stats file not saved: another program holds its lock: " +
                                  LoggedName(lock.file()));
            return saved;
        }
        if (lock.outcome() == StatsFileLock::Outcome::kFailed) {
            saved.lines.push_back("Error: Could not open persistence file for writing.");
            saved.lines.push_back("Could not create lock file: " + LoggedName(lock.file()) +
                                  ". Error: " + lock.message());
            return saved;
        }
        if (!MayReplaceFile(target, saved) || !KeepSkippedSegments(saved.lines)) {
            saved.lines.push_back(
                "Stats file not saved: it could not be read, so it is left as it is: " +
                logged_path_);
            return saved;
        }
        WriteStore(store, saved);
    } catch (const std::exception& error) {
        saved.lines.push_back(kSaveErrorPrefix + error.what());
    }
    return saved;
}

StatsFileStore::Saved StatsFileStore::Save(const LifetimeStore& store) {
    return SaveStore(store, SaveKind::kSkipEmptyStore, std::string());
}

StatsFileStore::Saved StatsFileStore::SaveAfterLifetimeReset(const LifetimeStore& store,
                                                             const std::string& pack) {
    return SaveStore(store, SaveKind::kAfterLifetimeReset, pack);
}
