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

class StatsFileGameSide : public FileWork {
public:
    void Start(Halvaren& plugin, const std::filesystem::path& host_folder) override;

    // data/Halvaren.data under the host folder; another file for a plugin object that is never
    // loaded (tests and benchmarks).
    const std::filesystem::path& file() const { return file_; }
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }

    // On the game thread, before the writer starts: the lifetime store becomes the file's.
    void Load(Halvaren& plugin);
    // What changed since the last save, handed to the writer.
    void Save(Halvaren& plugin);
    // The same as the plugin unloads: when another game holds the file's lock past the wait, the
    // session's bests go to a file of their own beside it, for the next load or save to join.
    void SaveAtUnload(Halvaren& plugin);
    // The lifetime reset of `pack` on disk: the file as it stood kept, then the store written
    // without `pack`; `reset` (the reset in memory) runs, on the game thread, only when the copy
    // could be kept.
    void SaveAfterLifetimeReset(Halvaren& plugin, const std::string& pack,
                                std::function<void()> reset);
    // A pack whose bests changed in the lifetime store, for the next save.
    void NoteChanged(const std::string& pack) { changed_packs_.Add(pack); }

    // The last lifetime reset can be undone: its copy of the file is kept, and no other reset is
    // on its way to the disk.
    bool CanUndoLifetimeReset() const { return undoable_reset_ && packs_reset_at_.empty(); }
    // That pack's bests from the copy, joined on the writer with the ones played since, as one
    // save in the order of the others (plugin/LifetimeResetUndo.cpp).
    void UndoLifetimeReset(Halvaren& plugin);

private:
    StoreChanges TakeChangesToHandOver(Halvaren& plugin);
    void HandOverSave(Halvaren& plugin, std::optional<std::string> reset_pack,
                      std::function<void()> reset, bool at_unload);
    void TakeSaved(Halvaren& plugin, std::uint64_t save, const StatsFileOnDisk::Saved& saved,
                   const std::optional<std::string>& reset_pack,
                   const std::function<void()>& reset);

    // As the host's folder names it (wide on Windows); the plugin's stats_file_path is only the
    // logged text, narrowed to the code page, which cannot name every folder.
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
