#pragma once
// An X server of its own for a test (Xvfb, Debian's xvfb), on the first free display number,
// and xdotool (Debian's xdotool) to press keys and click in it as a person would.
#if !defined(_WIN32)

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SandboxProcess.h"

class VirtualDisplay {
public:
    static constexpr const char* kServer = "/usr/bin/Xvfb";
    static constexpr const char* kXdotool = "/usr/bin/xdotool";

    // Starts the server and waits until it takes clients; see ok().
    explicit VirtualDisplay(const std::filesystem::path& scratch);
    ~VirtualDisplay();  // stops the server

    bool ok() const { return !name_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }  // ":N", for DISPLAY

    // xdotool with these arguments, on this display; false when it fails or takes too long.
    bool Xdotool(const std::vector<std::string>& arguments, std::string* out = nullptr,
                 int timeout_seconds = 60) const;

private:
    std::unique_ptr<BackgroundProgram> server_;
    std::string name_;
    std::string error_;
};

#endif
