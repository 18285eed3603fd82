#pragma once
// A fault-injecting file layer on the file-operations seam, in the manner of SQLite's crash tests
// and RocksDB's fault-injection file system. It runs the system's calls and records what each
// did to one folder: the bytes written to each file and how many of them were flushed, and the
// names the folder gives (as the system has them now, and as the last folder flush made them
// durable). It can
//   - fail call N (a write, flush, close, rename, swap, removal or creation) with an error, the
//     others going through: FaultyFiles::FailingCall(n);
//   - cut the power after call N: FaultyFiles::CuttingPowerAfter(n). Every call after it still
//     runs (the code under test goes on as if nothing happened) but reaches no disk: PutInPlace
//     then makes the folder what it would hold after the cut, flushed data kept and unflushed
//     data dropped, kept or kept in part, folder entries not yet flushed dropped or kept.
// A rename, swap or non-replacing rename counts as two calls, the change of the name and the
// folder flush the seam does after it, so that a cut may fall between them. The lock file is
// left alone: the system releases the lock in a power cut.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "persistence/FileOperations.h"

class FaultyFiles {
public:
    enum class Unflushed { kDropped, kKept, kHalfKept };

    static std::shared_ptr<FaultyFiles> FailingCall(const std::filesystem::path& folder, int n) {
        auto files = std::shared_ptr<FaultyFiles>(new FaultyFiles(folder));
        files->fail_at_ = n;
        return files;
    }
    static std::shared_ptr<FaultyFiles> CuttingPowerAfter(const std::filesystem::path& folder,
                                                          int n) {
        auto files = std::shared_ptr<FaultyFiles>(new FaultyFiles(folder));
        files->cut_after_ = n;
        return files;
    }

    int calls() const { return calls_; }                                 // counted so far
    bool failed() const { return failed_; }                              // the call to fail came
    bool cut() const { return cut_after_ >= 0 && calls_ > cut_after_; }  // the power went

    // The system's calls through this layer, for ScopedFileOperations.
    static FileOperations Operations(const std::shared_ptr<FaultyFiles>& self) {
        FileOperations system = SystemFileOperations();
        FileOperations ops = system;
        ops.open = [self, system](const std::filesystem::path& path, const char* mode,
                                  std::error_code& error) -> std::FILE* {
            const std::string how = mode;
            if (how == "rb" || !self->Mine(path)) return system.open(path, mode, error);
            if (self->Fails(ENOSPC, error)) return nullptr;
            std::FILE* file = system.open(path, mode, error);
            if (file != nullptr) self->Opened(path, file, how == "ab");
            return file;
        };
        ops.write = [self, system](const void* data, std::size_t size, std::FILE* file) {
            if (!self->Tracked(file)) return system.write(data, size, file);
            std::error_code error;
            if (self->Fails(EIO, error)) return error;
            error = system.write(data, size, file);
            if (!error) self->Wrote(file, data, size);
            return error;
        };
        ops.append = [self, system](const void* data, std::size_t size, std::FILE* file,
                                    std::error_code& error) {
            if (!self->Tracked(file)) return system.append(data, size, file, error);
            if (self->Fails(EIO, error)) return std::size_t{0};
            const std::size_t wrote = system.append(data, size, file, error);
            self->Wrote(file, data, wrote);
            return wrote;
        };
        ops.flush = [self, system](std::FILE* file) {
            if (!self->Tracked(file)) return system.flush(file);
            std::error_code error;
            if (self->Fails(EIO, error)) return error;
            error = system.flush(file);
            if (!error) self->Flushed(file);
            return error;
        };
        ops.close = [self, system](std::FILE* file) {
            if (!self->Tracked(file)) return system.close(file);
            std::error_code error;
            const bool fails = self->Fails(EIO, error);
            self->open_.erase(file);
            const std::error_code closed = system.close(file);
            return fails ? error : closed;
        };
        const auto renaming = [self](auto call, bool swap) {
            return [self, call, swap](const std::filesystem::path& from,
                                      const std::filesystem::path& to) {
                if (!self->Mine(to)) return call(from, to);
                std::error_code error;
                if (self->Fails(EIO, error)) return error;
                error = call(from, to);
                if (!error) self->Renamed(from, to, swap);
                return error;
            };
        };
        ops.rename = renaming(system.rename, false);
        ops.rename_new = renaming(system.rename_new, false);
        ops.swap = renaming(system.swap, true);
        ops.rename_unflushed = [self, system](const std::filesystem::path& from,
                                              const std::filesystem::path& to) {
            if (!self->Mine(to)) return system.rename_unflushed(from, to);
            std::error_code error;
            if (self->Fails(EIO, error)) return error;
            error = system.rename_unflushed(from, to);
            if (!error && self->Counts()) {
                const int moved = self->Take(Name(from));
                if (moved >= 0) self->names_[Name(to)] = moved;
            }
            return error;
        };
        ops.remove = [self, system](const std::filesystem::path& path) {
            if (!self->Mine(path)) return system.remove(path);
            std::error_code error;
            if (self->Fails(EIO, error)) return;
            system.remove(path);
            if (self->Counts()) self->Take(Name(path));
        };
        return ops;
    }

    // The folder as a power cut after the chosen call leaves it.
    void PutInPlace(Unflushed data, bool unflushed_names_kept) const {
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (entry.path().extension() != ".lock") std::filesystem::remove(entry.path());
        }
        for (const auto& [name, id] : unflushed_names_kept ? names_ : durable_names_) {
            if (id < 0) continue;
            const Content& content = contents_.at(id);
            std::size_t kept = content.flushed;
            if (data == Unflushed::kKept) kept = content.bytes.size();
            if (data == Unflushed::kHalfKept)
                kept = content.flushed + (content.bytes.size() - content.flushed) / 2;
            std::ofstream(folder_ / name, std::ios::binary) << content.bytes.substr(0, kept);
        }
    }

private:
    struct Content {
        std::string bytes;
        std::size_t flushed = 0;
    };

    explicit FaultyFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".lock") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            const int id = next_id_++;
            contents_[id] = {bytes, bytes.size()};
            names_[entry.path().filename().string()] = id;
        }
        durable_names_ = names_;
    }

    static std::string Name(const std::filesystem::path& path) { return path.filename().string(); }
    bool Mine(const std::filesystem::path& path) const {
        return path.parent_path() == folder_ && path.extension() != ".lock";
    }
    bool Tracked(std::FILE* file) const { return open_.count(file) > 0; }

    // One call more; true (with `error` set) when it is the one to fail.
    bool Fails(int error_number, std::error_code& error) {
        ++calls_;
        if (calls_ != fail_at_) return false;
        failed_ = true;
        error = std::error_code(error_number, std::generic_category());
        return true;
    }
    // Whether the call just counted still reaches the disk.
    bool Counts() const { return cut_after_ < 0 || calls_ <= cut_after_; }

    void Opened(const std::filesystem::path& path, std::FILE* file, bool appending) {
        if (!Counts()) {
            open_[file] = -1;
            return;
        }
        const auto named = names_.find(Name(path));
        if (appending && named != names_.end()) {
            open_[file] = named->second;
            return;
        }
        const int id = next_id_++;
        contents_[id] = {};
        names_[Name(path)] = id;
        open_[file] = id;
    }
    void Wrote(std::FILE* file, const void* data, std::size_t size) {
        const int id = open_.at(file);
        if (id < 0 || !Counts()) return;
        contents_[id].bytes.append(static_cast<const char*>(data), size);
    }
    void Flushed(std::FILE* file) {
        const int id = open_.at(file);
        if (id < 0 || !Counts()) return;
        contents_[id].flushed = contents_[id].bytes.size();
    }
    int Take(const std::string& name) {
        const auto named = names_.find(name);
        if (named == names_.end()) return -1;
        const int id = named->second;
        names_.erase(named);
        return id;
    }
    // The name's change, then the folder flush: a call of its own, so a cut may come between.
    void Renamed(const std::filesystem::path& from, const std::filesystem::path& to, bool swap) {
        if (!Counts()) return;
        const int was = names_.count(Name(to)) > 0 ? names_[Name(to)] : -1;
        const int moved = Take(Name(from));
        if (moved >= 0) names_[Name(to)] = moved;
        if (swap && was >= 0) names_[Name(from)] = was;
        ++calls_;
        if (Counts()) durable_names_ = names_;
    }

    std::filesystem::path folder_;
    int fail_at_ = -1;
    int cut_after_ = -1;
    int calls_ = 0;
    bool failed_ = false;
    int next_id_ = 0;
    std::map<int, Content> contents_;
    std::map<std::string, int> names_;          // as the system has them now
    std::map<std::string, int> durable_names_;  // as the last folder flush left them
    std::map<std::FILE*, int> open_;            // -1: opened after the cut
};
