// Opening a file in the browser on Windows: the shell's "open", as a double click would. The
// POSIX form is PlatformBrowserPosix.cpp.
#if defined(_WIN32)

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "persistence/PlatformBrowser.h"

std::string OpenInBrowser(const std::filesystem::path& file) {
    const wchar_t* no_browser = _wgetenv(L"HALVAREN_NO_BROWSER");
    if (no_browser != nullptr && *no_browser != L'\0')
        return "this host opens no browser (HALVAREN_NO_BROWSER is set)";
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) return {};
    if (code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE)
        return "no program is set to open .html files; open it in a browser yourself";
    return "the shell could not open it (error " + std::to_string(code) +
           "); open it in a browser yourself";
}

#endif
