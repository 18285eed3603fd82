#pragma once
// Opening a file in the system's browser, which differs between POSIX systems
// (PlatformBrowserPosix.cpp: xdg-open, where installed) and Windows (PlatformBrowserWindows.cpp:
// the shell's "open").
#include <filesystem>
#include <string>

// Hands `file` to the system's opener, without waiting for the browser (on POSIX systems, at
// most two seconds for xdg-open's answer); the file's name is passed as one argument, never read
// by a shell. Gives the reason, in the player's words, that nothing was opened; empty when it was
// handed over. With HALVAREN_NO_BROWSER set in the environment (the sandbox sets it while a
// script runs, and headless machines may) nothing is opened, and the reason says so.
std::string OpenInBrowser(const std::filesystem::path& file);
