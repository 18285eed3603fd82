#pragma once
// Replacing a file's content the way the plugin saves its stats file: the new content goes to a
// new file of its own name beside the old one, created exclusively (so no other program's write
// can mix into it), is flushed to the disk, and is renamed over the old file. A crash leaves the
// old file or the new one, whole.
#include <filesystem>
#include <string>
#include <string_view>

namespace sandbox {

// False, with the reason in `error`, when the content cannot be written or put in place; the
// new file is removed then, and the old one is as it was.
bool ReplaceFileContent(const std::filesystem::path& file, std::string_view content,
                        std::string& error);

}  // namespace sandbox
