#pragma once
// The stats file on the game thread: the load, and the saves handed to the writer with what
// they must know of each other.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "persistence/PacksChanged.h"
#include "persistence/StatsFileOnDisk.h"
#include "persistence/StoreHandover.h"
#include "plugin/FileWork.h"
#include "plugin/WriterDoor.h"
#include "stats/ShotStats.h"

class StatsFileGameSide : public FileWork {
public:
    // What the stats file reads and writes of the plugin.
    struct Needs {
        LifetimeStore& lifetime_store;   // the load's bests, and what each save's join made of them
        ShotTable& session_table;        // a join's bests reach the shots being played too
        const std::string& active_pack;  // the pack of the session table
        const std::string& logged_path;  // the file as the log names it (the plugin's
                                         // stats_file_path)
        std::function<void()> figures_changed;  // after an undo brought bests back
    };
    StatsFileGameSide(WriterDoor& writer, Needs needs)
        : writer_(writer), needs_(std::move(needs)) {}

    void Start(const std::filesystem::path& host_folder) override;

    // data/Halvaren.data under the host folder; another file for a plugin object that is never
    // loaded (tests and benchmarks).
    const std::filesystem::path& file() const { return file_; }
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }

    // On the game thread, before the writer starts: the lifetime store becomes the file's.
    void Load();
    // What changed since the last save, handed to the writer.
    void Save();
    // The same as the plugin unloads: when another game holds the file's lock past the wait, the
    // session's bests go to a file of their own beside it, for the next load or save to join.
    void SaveAtUnload();
    // The lifetime reset of `pack` on disk: the file as it stood kept, then the store written
    // without `pack`; `reset` (the reset in memory) runs, on the game thread, only when the copy
    // could be kept.
    void SaveAfterLifetimeReset(const std::string& pack, std::function<void()> reset);
    // A pack whose bests changed in the lifetime store, for the next save.
    void NoteChanged(const std::string& pack) { changed_packs_.Add(pack); }

    // The last lifetime reset can be undone: its copy of the file is kept, and no other reset is
    // on its way to the disk.
    bool CanUndoLifetimeReset() const { return undoable_reset_ && packs_reset_at_.empty(); }
    // That pack's bests from the copy, joined on the writer with the ones played since, as one
    // save in the order of the others (plugin/LifetimeResetUndo.cpp).
    void UndoLifetimeReset();

private:
    StoreChanges TakeChangesToHandOver();
    void HandOverSave(std::optional<std::string> reset_pack, std::function<void()> reset,
                      bool at_unload);
    void TakeSaved(std::uint64_t save, const StatsFileOnDisk::Saved& saved,
                   const std::optional<std::string>& reset_pack,
                   const std::function<void()>& reset);

    WriterDoor& writer_;
    Needs needs_;

    // As the host's folder names it (wide on Windows); the logged path is only the text, narrowed
    // to the code page, which cannot name every folder.
    std::filesystem::path file_;
    // The packs changed since the last save, how many saves were handed over and how many of
    // their replies taken, and the packs whose reset is on its way to the disk, by the save that
    // resets them: their commits wait for its reply, which resets them in memory or, refused,
    // leaves them to the next save.
    PacksChanged changed_packs_;
    std::uint64_t saves_handed_over_ = 0;
    std::uint64_t saves_taken_ = 0;
    std::map<std::string, std::uint64_t> packs_reset_at_;
    // The last pack reset, and its copy of the file once a save kept it, until it is undone.
    struct UndoableReset {
        std::string pack;
        KeptResetCopy copy;
    };
    std::string last_reset_pack_;
    std::optional<UndoableReset> undoable_reset_;
};
