/*
 * Takes one pack's bests from the copy kept before a reset, joins them into the current store,
 * saves the result and reports the changes against the store handed in. A copy that is missing or
 * cannot be read ends the undo before the save, with only a log line to show for it. The handed
 * store is const and stays as it was; the work is done on a copy of it.
 */
#include "persistence/LifetimeResetUndo.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "persistence/FileAccess.h"
#include "persistence/StatsText.h"
#include "stats/LifetimeBest.h"
#include "stats/ThreeWayJoin.h"

namespace {

const std::string kNotUndone = "Lifetime reset not undone: ";

}  // namespace

LifetimeStore WithBestsBeforeReset(LifetimeStore store, const std::string& pack,
                                   const ShotTable& kept) {
    if (kept.empty()) return store;
    JoinStoredBests(store, LifetimeStore{{pack, kept}});
    return store;
}

UndoneReset UndoLifetimeReset(StatsFileOnDisk& file, const LifetimeStore& store,
                              const KeptResetCopy& copy, const std::string& pack,
                              PacksChanged changed_packs) {
    UndoneReset undone;
    LogLines& lines = undone.saved.lines;
    const FileReadResult read = ReadWholeFile(copy.file);
    if (read.outcome == FileReadResult::Outcome::kMissing) {
        lines.push_back(kNotUndone + "the copy kept before it is gone: " + copy.logged);
        undone.copy_gone = true;
        return undone;
    }
    ShotTable kept;
    try {
        // Thrown so that an unreadable file and a malformed one share the handler below;
        // `copy_gone` stays false for both.
        if (read.outcome == FileReadResult::Outcome::kUnreadable)
            throw std::runtime_error(read.message);
        LifetimeStore before = DeserializePersistentStats(read.bytes);
        const auto found = before.find(pack);
        // A copy without this pack leaves `kept` empty: the store is then saved with nothing
        // joined, and the undo still counts as done.
        if (found != before.end()) kept = std::move(found->second);
    } catch (const std::exception& error) {
        lines.push_back(kNotUndone + "the copy kept before it could not be read: " + copy.logged +
                        ". Error: " + error.what());
        return undone;
    }
    undone.undone = true;
    lines.push_back("Lifetime reset undone for pack: " + pack);

    LifetimeStore restored = WithBestsBeforeReset(store, pack, kept);
    // The join may have altered this pack, so the save must look at it even if the caller did not
    // name it.
    changed_packs.Add(pack);
    StatsFileOnDisk::Saved saved = file.Save(restored, std::move(changed_packs));
    // Appended rather than assigning `saved` whole, which would wipe the undo's own line, since
    // `lines` refers into `undone.saved`.
    lines.insert(lines.end(), saved.lines.begin(), saved.lines.end());
    undone.saved.reset_copy = std::move(saved.reset_copy);
    // What the file's join made of the restored store, then what both made of the one handed.
    TakeJoined(restored, saved.joined);
    undone.saved.joined = ChangesOfJoin(store, restored);
    return undone;
}
