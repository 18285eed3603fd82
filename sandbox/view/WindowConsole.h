#pragma once
// The window's console (F6), as the host shows its console over the game: above, what the
// sandbox printed; below, a line that takes every command of the prompt, with the prompt's
// history (Up, Down) and completion (TAB). Drawn with Dear ImGui in the current context.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

struct ImGuiInputTextCallbackData;

namespace sandbox {

class WindowLines;

class WindowConsole {
public:
    static constexpr std::size_t kKeptLines = 2000;  // older lines are dropped

    explicit WindowConsole(WindowLines& lines) : run_(lines) {}

    void Show(const std::string& line);  // one more line of output

    // Runs `line` as the prompt does; shows it as "> LINE", then what it printed and why it was
    // refused. False when the line asks to leave ("quit", "exit").
    bool Submit(const std::string& line);

    const std::deque<std::string>& lines() const { return lines_; }

    // The console's window in the current Dear ImGui frame; it opens at (x, y) with that size.
    // A line typed there is kept for TakeTypedLine: it must not run inside the frame, since a
    // script line may draw frames of other Dear ImGui contexts (sim_panel, sim_click).
    void Draw(float x, float y, float width, float height);
    std::optional<std::string> TakeTypedLine();

    bool open() const { return open_; }
    void SetOpen(bool open);                 // opening gives the line the keyboard
    bool typing() const { return typing_; }  // the line had the keyboard in the last frame
    // The line has the keyboard, or takes it in the next frame.
    bool has_keyboard() const { return open_ && (typing_ || focus_line_); }
    // Dear ImGui drops the letters typed while a text field takes the keyboard: the window keeps
    // its keyboard events until the line has it.
    bool keys_must_wait() const { return frames_drawn_ < keys_wait_until_; }

private:
    static int OnInputEvent(ImGuiInputTextCallbackData* data);
    void Complete(ImGuiInputTextCallbackData& data);
    void WalkHistory(ImGuiInputTextCallbackData& data);

    WindowLines& run_;
    std::deque<std::string> lines_;
    std::vector<std::string> history_;
    std::size_t history_at_ = 0;  // history_.size(): the line being typed
    char typed_[1024] = {};
    std::optional<std::string> typed_line_;
    bool open_ = false;
    bool focus_line_ = false;
    bool scroll_to_end_ = false;
    bool typing_ = false;
    long long frames_drawn_ = 0;
    long long keys_wait_until_ = 0;
};

}  // namespace sandbox
