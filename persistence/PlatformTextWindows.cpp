// Paths in log lines on Windows: the folder in the file-system code page. The POSIX form is
// PlatformTextPosix.cpp.
#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "persistence/PlatformText.h"

std::string LoggedPath(const std::filesystem::path& folder, std::string_view relative) {
    const std::wstring& wide = folder.native();
    const UINT code_page = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int wide_size = static_cast<int>(wide.size());
    std::string narrow(
        WideCharToMultiByte(code_page, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr),
        '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), wide_size, narrow.data(),
                        static_cast<int>(narrow.size()), nullptr, nullptr);
    std::string suffix = "\\" + std::string(relative);
    std::replace(suffix.begin(), suffix.end(), '/', '\\');
    return narrow + suffix;
}

#endif  // _WIN32
