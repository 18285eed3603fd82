// The sandbox of a build without a window: Windows, or Linux without SDL2.
#include "sandbox/view/SandboxWindow.h"

namespace sandbox {

std::unique_ptr<Display> OpenDisplay(std::string& error) {
#if defined(_WIN32)
    error = "--window is not available on Windows: the window is Linux only";
#else
    error = "--window is not available: this sandbox was built without SDL2 (libsdl2-dev)";
#endif
    return nullptr;
}

bool PlayInWindow(Display&, Host&, WindowLines&, LineSink&, std::string& error) {
    OpenDisplay(error);
    return false;
}

}  // namespace sandbox
