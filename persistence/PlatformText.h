#pragma once
// Text of paths as the host writes them in its log, which differs between POSIX systems
// (PlatformTextPosix.cpp) and Windows (PlatformTextWindows.cpp).
#include <filesystem>
#include <string>
#include <string_view>

// `relative` (its parts separated by '/') under `folder`, as a log line shows it. POSIX: the
// joined path as it is. Windows: the folder narrowed to the file-system code page, a character
// the code page lacks becoming its default character (path::string() would throw with MSVC's
// library and give UTF-8 with MinGW's), then '\' and `relative` with '\' between its parts, the
// literal suffix the host has always used.
std::string LoggedPath(const std::filesystem::path& folder, std::string_view relative);
