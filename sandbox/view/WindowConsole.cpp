/*
 * Keeps a bounded list of output lines, draws it above a text field, and turns what is typed there
 * into commands run through WindowLines. Draw only stores an entered line; the caller fetches it
 * with TakeTypedLine after the frame and passes it to Submit, which echoes and runs it. TAB and
 * the arrow keys arrive while Draw is inside InputText and edit the field's buffer in place.
 * SetOpen and Draw share a frame counter that tells how long keyboard events must wait.
 */
#include "sandbox/view/WindowConsole.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <sstream>
#include <string_view>

#include "sandbox/view/WindowLines.h"

namespace sandbox {

namespace {

const ImVec4 kErrorColor(1.0f, 0.45f, 0.4f, 1.0f);
const ImVec4 kTypedColor(0.6f, 0.8f, 1.0f, 1.0f);

// Needs at least one word, since it starts from the first and cuts it at each mismatch: "goal" and
// "goto" give "go".
std::string CommonPrefix(const std::vector<std::string>& words) {
    std::string common = words.front();
    for (const std::string& word : words) {
        auto [end, unused] = std::mismatch(common.begin(), common.end(), word.begin(), word.end());
        common.erase(end, common.end());
    }
    return common;
}

}  // namespace

void WindowConsole::Show(const std::string& line) {
    lines_.push_back(line);
    while (lines_.size() > kKeptLines) lines_.pop_front();
    scroll_to_end_ = true;
}

bool WindowConsole::Submit(const std::string& line) {
    Show("> " + line);
    // Empty lines and immediate repeats are not stored; A, B, A keeps all three. The position then
    // goes past the newest entry, so the next Up recalls it.
    if (!line.empty() && (history_.empty() || history_.back() != line)) history_.push_back(line);
    history_at_ = history_.size();
    std::ostringstream help;
    std::string error;
    const bool stay = run_.RunTyped(line, help, error);
    // Split so that each entry is one row: the clipper in Draw counts on rows of equal height.
    std::istringstream help_lines(help.str());
    for (std::string text; std::getline(help_lines, text);) Show(text);
    if (!error.empty()) Show("error " + error);
    return stay;
}

void WindowConsole::SetOpen(bool open) {
    open_ = open;
    focus_line_ = open;
    scroll_to_end_ = open;
    if (open)
        keys_wait_until_ =
            frames_drawn_ + 2;  // focus asked in the next frame, taken in the one after
}

std::optional<std::string> WindowConsole::TakeTypedLine() {
    std::optional<std::string> line = std::move(typed_line_);
    // A moved-from optional still holds a value; without the reset the next call would report a
    // line again.
    typed_line_.reset();
    return line;
}

void WindowConsole::Draw(float x, float y, float width, float height) {
    // Counted even while closed, so a pending wait still runs out.
    ++frames_drawn_;
    typing_ = false;
    if (!open_) return;
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Appearing);
    // The close button clears open_ directly. End is due even when Begin returns false.
    if (!ImGui::Begin("Console (F6)", &open_, ImGuiWindowFlags_NoCollapse)) {
        ImGui::End();
        return;
    }
    const float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("output", ImVec2(0.0f, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(lines_.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const std::string& line = lines_[static_cast<std::size_t>(i)];
            const bool error = line.starts_with("error") || line.starts_with("warning");
            const bool typed = line.starts_with("> ");
            if (error || typed)
                ImGui::PushStyleColor(ImGuiCol_Text, error ? kErrorColor : kTypedColor);
            ImGui::TextUnformatted(line.c_str());
            if (error || typed) ImGui::PopStyleColor();
        }
    }
    // Done only after new output, so the player can scroll back in between. Matches listed by
    // Complete come later in the frame and scroll in the next one.
    if (scroll_to_end_) ImGui::SetScrollHereY(1.0f);
    scroll_to_end_ = false;
    ImGui::EndChild();
    ImGui::Separator();

    // Applies to the next widget, so it must come before InputText.
    if (focus_line_) ImGui::SetKeyboardFocusHere();
    focus_line_ = false;
    ImGui::SetNextItemWidth(-FLT_MIN);
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                      ImGuiInputTextFlags_CallbackCompletion |
                                      ImGuiInputTextFlags_CallbackHistory;
    const bool entered =
        ImGui::InputText("##line", typed_, sizeof typed_, flags, &OnInputEvent, this);
    typing_ = ImGui::IsItemActive() || entered;
    if (entered) {
        typed_line_ = typed_;
        typed_[0] = '\0';
        // Enter took the keyboard from the line; it is back in the next frame.
        ImGui::SetKeyboardFocusHere(-1);
        keys_wait_until_ = frames_drawn_ + 1;
    }
    ImGui::End();
}

int WindowConsole::OnInputEvent(ImGuiInputTextCallbackData* data) {
    auto* console = static_cast<WindowConsole*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) console->Complete(*data);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) console->WalkHistory(*data);
    return 0;
}

// As the prompt's TAB: one match is completed with a space after it, several are listed and
// their common start is completed.
void WindowConsole::Complete(ImGuiInputTextCallbackData& data) {
    // Only the text before the cursor counts: "set ca" splits into "set " and "ca", with start 4.
    const std::string_view typed(data.Buf, static_cast<std::size_t>(data.CursorPos));
    const std::size_t space = typed.find_last_of(' ');
    const std::size_t start = space == std::string_view::npos ? 0 : space + 1;
    std::vector<std::string> matches =
        run_.Completions(typed.substr(0, start), typed.substr(start));
    if (matches.empty()) return;
    std::string completion = CommonPrefix(matches);
    if (matches.size() == 1) completion += ' ';
    // Matches are listed only when their common start adds no length: with "goal" and "goto", "g"
    // first becomes "go", and the next TAB lists both.
    if (matches.size() > 1 && completion.size() == typed.size() - start) {
        std::string listed;
        for (const std::string& match : matches) listed += "  " + match;
        Show(listed);
    }
    data.DeleteChars(static_cast<int>(start), data.CursorPos - static_cast<int>(start));
    data.InsertChars(static_cast<int>(start), completion.c_str());
}

// Positions run from 0, the oldest, to history_.size(), which shows an empty line; both ends stop
// there.
void WindowConsole::WalkHistory(ImGuiInputTextCallbackData& data) {
    if (data.EventKey == ImGuiKey_UpArrow && history_at_ > 0) --history_at_;
    if (data.EventKey == ImGuiKey_DownArrow && history_at_ < history_.size()) ++history_at_;
    data.DeleteChars(0, data.BufTextLen);
    if (history_at_ < history_.size()) data.InsertChars(0, history_[history_at_].c_str());
}

}  // namespace sandbox
