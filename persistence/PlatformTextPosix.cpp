// Paths in log lines on POSIX systems. The Windows form is PlatformTextWindows.cpp.
#if !defined(_WIN32)

#include "persistence/PlatformText.h"

std::string LoggedPath(const std::filesystem::path& folder, std::string_view relative) {
    return (folder / relative).string();
}

#endif  // !_WIN32
