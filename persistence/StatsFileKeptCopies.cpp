// The stats file's kept copies: what a save or a load keeps beside the file before anything is
// lost (an unreadable file, skipped segments, the file before a lifetime reset), and the
// hand-offs a closing game leaves while the lock is held, found, read and written.
#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

#include "persistence/FileAccess.h"
#include "persistence/FileOperations.h"
#include "persistence/HandOffFile.h"
#include "persistence/PlatformFiles.h"
#include "persistence/StatsFileOnDisk.h"
#include "persistence/StatsText.h"
#include "text/TextBuilder.h"

namespace {

const std::string kKeptSuffix = ".bad";
const std::string kBeforeResetSuffix = ".before-reset";
const std::string kLeftSuffix = ".unsaved";  // a closing game's bests, when the lock stayed held
const std::string kTornSuffix = ".unsaved-torn";  // a hand-off that is not whole, never joined

}  // namespace

// A file that no longer converts may still hold bests worth recovering by hand; the next save
// will replace it, so its bytes are kept beside it first. When they cannot be, it stays.
void StatsFileOnDisk::KeepUnreadableFile(const std::string& bytes, LogLines& lines) {
    const FileWriteResult kept = KeepCopyBeside(file_, kKeptSuffix, bytes);
    if (kept.ok()) {
        lines.push_back("Unreadable stats file kept as: " + LoggedName(kept.file));
    } else {
        lines.push_back("Could not keep unreadable stats file as: " + LoggedName(kept.file) +
                        ". Error: " + kept.message);
        remembered_.unreadable = true;
    }
}

// The hand-offs beside the file, by the names of their own scheme only, each read; torn ones
// (or ones with a segment this version cannot read) are moved aside with one line, unjoined.
std::vector<StatsFileOnDisk::HandOffFound> StatsFileOnDisk::FindHandOffs(LogLines& lines) const {
    const std::filesystem::path target = ResolveSymbolicLinks(file_);
    const auto base = target.filename().native();
    std::vector<HandOffFound> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(
        target.parent_path().empty() ? "." : target.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::optional<std::uint64_t> number =
            HandOffNumber(entries->path().filename().native(), base);
        if (number) found.push_back({entries->path(), *number, {}});
    }
    std::vector<HandOffFound> read;
    for (HandOffFound& hand_off : found) {
        const FileReadResult bytes = ReadWholeFile(hand_off.file);
        if (bytes.outcome != FileReadResult::Outcome::kRead) continue;  // left for a later look
        std::optional<HandOffFileContent> content = ReadHandOffFileText(bytes.bytes);
        if (!content) {
            std::filesystem::path kept;
            if (!MoveBeside(file_, kTornSuffix, hand_off.file, kept))
                lines.push_back(
                    "Bests kept beside the stats file are incomplete, so they are not "
                    "joined; the file is kept as: " +
                    LoggedName(kept));
            continue;
        }
        hand_off.content = std::move(*content);
        read.push_back(std::move(hand_off));
    }
    // In the order written: the order they carry, then their names' numbers.
    std::sort(read.begin(), read.end(), [](const HandOffFound& a, const HandOffFound& b) {
        return std::pair(a.content.order, a.number) < std::pair(b.content.order, b.number);
    });
    return read;
}

// The bests games that closed while the lock was held kept beside the file, folded into one
// store, a later file's counting as played after an earlier's, and a later file's reset taking
// out what earlier ones kept of its pack; `files` names those read.
HandOff StatsFileOnDisk::ReadLeftBests(std::vector<std::filesystem::path>& files, LogLines& lines,
                                       bool joining) const {
    HandOff left;
    for (HandOffFound& found : FindHandOffs(lines)) {
        HandOff& later = found.content.hand_off;
        left.bests = JoinHandOff(std::move(left.bests), later.reset, std::move(later.bests));
        left.reset.merge(later.reset);
        if (joining)
            lines.push_back("Bests kept beside the stats file are joined: " +
                            LoggedName(found.file));
        files.push_back(found.file);
    }
    return left;
}

// A hand-off's order: after every one beside the file, and after any written earlier. A torn one
// met on the way is moved aside, and said so, as a join would.
std::uint64_t StatsFileOnDisk::NextHandOffOrder(LogLines& lines) const {
    std::uint64_t order =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    for (const HandOffFound& found : FindHandOffs(lines))
        order = std::max(order, found.content.order + 1);
    return order;
}

// Only what this game changed since its base goes there: the rest is in the file already. A
// pack reset since goes as a reset, with every record it holds now: all were played after it.
void StatsFileOnDisk::KeepForNextSave(const LifetimeStore& store, LogLines& lines) {
    HandOff changed;
    changed.reset = remembered_.reset_packs;
    for (const auto& [pack, shots] : ChangesOfJoin(remembered_.base, store)) {
        for (const auto& [shot, change] : shots) {
            if (change.after) changed.bests[pack][shot] = *change.after;
        }
    }
    for (const std::string& pack : changed.reset) {
        const auto table = store.find(pack);
        if (table != store.end()) changed.bests[pack] = table->second;
    }
    if (changed.bests.empty() && changed.reset.empty()) return;
    const FileWriteResult kept =
        KeepCopyBeside(file_, kLeftSuffix, HandOffFileText(changed, NextHandOffOrder(lines)));
    if (kept.ok()) {
        lines.push_back("This session's bests are kept for the next save of any game in: " +
                        LoggedName(kept.file));
    } else {
        lines.push_back("Could not keep this session's bests in: " + LoggedName(kept.file) +
                        ". Error: " + kept.message);
    }
}

// The file's bytes as they stood before a lifetime reset, kept beside it; `failure` starts the
// line of a copy that could not be written.
bool StatsFileOnDisk::KeepCopyBeforeReset(const std::string& bytes, const std::string& failure,
                                          LogLines& lines) {
    const FileWriteResult kept = KeepCopyBeside(file_, kBeforeResetSuffix, bytes);
    if (!kept.ok()) {
        lines.push_back(failure + LoggedName(kept.file) + ". Error: " + kept.message);
        return false;
    }
    lines.push_back("Stats file before the lifetime reset kept as: " + LoggedName(kept.file));
    reset_copy_ = KeptResetCopy{kept.file, LoggedName(kept.file)};
    return true;
}

// A reset made while the file could not be read kept no copy of it: the first read keeps one.
bool StatsFileOnDisk::KeepResetCopy(const std::string& bytes, LogLines& lines) {
    if (!remembered_.reset_copy_pending) return true;
    if (!KeepCopyBeforeReset(bytes,
                             "Could not keep the stats file before the lifetime reset as: ", lines))
        return false;
    remembered_.reset_copy_pending = false;
    return true;
}

// Segments the load skipped would be erased by the save: their file is kept aside once.
bool StatsFileOnDisk::KeepSkippedSegments(LogLines& lines) {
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
// The copy holds the hand-offs beside the file joined in, as the next save would join them, so
// that undoing the reset brings back their bests too.
bool StatsFileOnDisk::KeepFileBeforeReset(LogLines& lines) {
    const FileReadResult read = ReadWholeFile(file_);
    if (read.outcome == FileReadResult::Outcome::kUnreadable) {
        remembered_.reset_copy_pending = true;
        return true;
    }
    std::string bytes = read.bytes;
    std::vector<std::filesystem::path> ignored;
    HandOff left = ReadLeftBests(ignored, lines, false);  // joined by the save that follows
    if (!left.bests.empty() || !left.reset.empty()) {
        try {
            bytes = SerializePersistentStats(
                JoinHandOff(DeserializePersistentStats(bytes), left.reset, std::move(left.bests)));
        } catch (const std::logic_error&) {
            // A file that does not convert is kept as it is: its bytes may be recovered by hand.
        }
    }
    if (read.outcome == FileReadResult::Outcome::kMissing && bytes.empty()) return true;
    return KeepCopyBeforeReset(
        bytes, "Lifetime stats not reset: the stats file could not be kept as: ", lines);
}

// A file swapped out unread after the last round goes beside the stats file as a closing game's
// bests would, which the next load or save joins; one that does not convert is kept as an
// unreadable file is. Nothing that was in place is lost: when it cannot be kept, it goes back in
// place, this save's file gone, and the error says why the save is not made.
std::error_code StatsFileOnDisk::KeepDisplacedForNextSave(const std::filesystem::path& displaced,
                                                          LogLines& lines) {
    const std::string replaced =
        "Stats file replaced by another program while this game saved it; ";
    const FileReadResult read = ReadWholeFile(displaced);
    if (read.outcome == FileReadResult::Outcome::kRead) {
        std::optional<LifetimeStore> bests;
        try {
            StatsTextNotes notes;
            LifetimeStore loaded = DeserializePersistentStats(read.bytes, &notes);
            if (notes.skipped_segments == 0) bests = std::move(loaded);
        } catch (const std::exception&) {
        }
        if (bests) {
            const FileWriteResult kept =
                KeepCopyBeside(file_, kLeftSuffix,
                               HandOffFileText({{}, std::move(*bests)}, NextHandOffOrder(lines)));
            if (kept.ok()) {
                CurrentFileOperations().remove(displaced);
                lines.push_back(replaced + "that file is kept for the next save to join, in: " +
                                LoggedName(kept.file));
                return {};
            }
        }
    }
    std::filesystem::path kept;
    const std::error_code error = MoveBeside(file_, kKeptSuffix, displaced, kept);
    if (!error) {
        lines.push_back(replaced +
                        "that file could not be read and is kept as: " + LoggedName(kept));
        return {};
    }
    CurrentFileOperations().rename(displaced, ResolveSymbolicLinks(file_));
    return error;
}
