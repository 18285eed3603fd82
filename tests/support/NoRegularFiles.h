#pragma once
// What may stand where the stats file belongs and is no regular file: a folder, a FIFO, and a
// symbolic link to a device node. The device is one of endless zeros made beside the data
// folder, never the machine's own: were the protection broken, a save would replace the device
// for the whole machine. Making a device node needs root; `needs_root` says which it is.
#if !defined(_WIN32)

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

struct NoRegularFile {
    const char* what;
    bool needs_root;
    void (*make)(const std::filesystem::path& at);
    bool (*untouched)(const std::filesystem::path& at);  // still there, as it was made
};

inline const std::vector<NoRegularFile>& NoRegularFiles() {
    namespace fs = std::filesystem;
    static const std::vector<NoRegularFile> kinds = {
        {"a folder", false, [](const fs::path& at) { fs::create_directory(at); },
         [](const fs::path& at) { return fs::is_directory(fs::symlink_status(at)); }},
        {"a FIFO", false, [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         [](const fs::path& at) { return fs::is_fifo(fs::symlink_status(at)); }},
        {"a link to a device node", true,
         [](const fs::path& at) {
             const fs::path node = at.parent_path().parent_path() / "zeros";
             ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
             fs::create_symlink(node, at);
         },
         [](const fs::path& at) {
             return fs::is_symlink(fs::symlink_status(at)) && fs::is_character_file(at);
         }},
    };
    return kinds;
}

#endif  // !_WIN32
