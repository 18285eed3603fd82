#pragma once
// halvaren-sandbox --window: the game in a desktop window, in real time, with a player's keys;
// the overlay the plugin draws each frame, the host's settings window (F2) and console (F6).
// Linux with SDL2 only: elsewhere OpenDisplay says why there is no window.
#include <memory>
#include <string>

#include "sandbox/host/Console.h"

namespace sandbox {

class Host;
class WindowLines;

// The connection to the desktop's display, held from before the script runs to the window's end.
class Display {
public:
    virtual ~Display() = default;
};

// nullptr, with the reason in `error`, when there is no display to open a window on or this
// build has no window.
std::unique_ptr<Display> OpenDisplay(std::string& error);

// Opens the window and plays until Escape or the window is closed. Console and key lines run
// through `lines`. While the window is open, `output_copy` shows the sandbox's output lines in
// its console too. False, with the reason in `error`, when the window cannot be opened.
bool PlayInWindow(Display& display, Host& host, WindowLines& lines, LineSink& output_copy,
                  std::string& error);

}  // namespace sandbox
