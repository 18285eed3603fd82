#include "sandbox/host/SettingsWindow.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "sandbox/host/ImGuiContextScope.h"

namespace sandbox {

namespace {

constexpr ImGuiWindowFlags kWindowFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_NoSavedSettings;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // the log's Windows newline
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The log joins the items of a line with one space, so an item stands between a line's ends or
// spaces. A text that happens to look like an item passes too; the callers confirm with the
// widget itself.
bool ShowsItem(const std::vector<std::string>& lines, const std::string& item) {
    for (const std::string& line : lines) {
        for (std::size_t at = line.find(item); at != std::string::npos;
             at = line.find(item, at + 1)) {
            const std::size_t end = at + item.size();
            if ((at == 0 || line[at - 1] == ' ') && (end == line.size() || line[end] == ' '))
                return true;
        }
    }
    return false;
}

bool ShowsButtonOrCheckbox(const std::vector<std::string>& lines, const std::string& label) {
    return ShowsItem(lines, "[ " + label + " ]") || ShowsItem(lines, "[x] " + label) ||
           ShowsItem(lines, "[ ] " + label);
}

// A slider logs as "{ value } Label".
bool ShowsSlider(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        const std::size_t at = line.find("} " + label);
        const std::size_t end = at + 2 + label.size();
        if (at != std::string::npos && line.rfind("{ ", at) != std::string::npos &&
            (end == line.size() || line[end] == ' '))
            return true;
    }
    return false;
}

// Where the item that follows one at `from` begins on its line: the next " [" or " {", or the end.
std::size_t NextItem(const std::string& line, std::size_t from) {
    std::size_t end = line.size();
    for (const char* start : {" [", " {"}) end = std::min(end, line.find(start, from));
    return end;
}

// The button and check box labels of one line of the log. A check box's label runs to the next
// item; a button's to its closing " ]".
void AddLabelsOfLine(const std::string& line, std::vector<std::string>& labels) {
    for (std::size_t at = line.find('['); at != std::string::npos; at = line.find('[', at + 1)) {
        if (at != 0 && line[at - 1] != ' ') continue;
        const std::string_view rest = std::string_view(line).substr(at);
        std::size_t label_end = std::string::npos;
        std::size_t label_start = at + 4;
        if (rest.starts_with("[x] ") || rest.starts_with("[ ] ")) {
            label_end = NextItem(line, label_start);
        } else if (rest.starts_with("[ ")) {
            label_start = at + 2;
            label_end = line.find(" ]", label_start);
        }
        if (label_end == std::string::npos || label_end <= label_start) continue;
        std::string label = line.substr(label_start, label_end - label_start);
        if (std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(std::move(label));
    }
}

}  // namespace

SettingsWindow::SettingsWindow(int width) : width_(width), context_(ImGui::CreateContext()) {
    const ImGuiContextScope in(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the host keeps no layout between runs
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1920.0f, static_cast<float>(kScreenHeight));
    io.DeltaTime = 1.0f / 60.0f;
    // The host's renderer takes draw lists past 65,536 vertices, as a long pack's page makes them;
    // without this flag Dear ImGui aborts on such a page. The pictures' renderer takes them too.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int font_width = 0;
    int font_height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &font_width, &font_height);
}

SettingsWindow::~SettingsWindow() {
    ImGui::DestroyContext(context_);
}

std::string SettingsWindow::DrawFrame(PluginSettingsWindow& page, Mouse mouse,
                                      const AfterPage& after_page) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(mouse.x, mouse.y);
    io.MouseDown[0] = mouse.down;
    // The screen grows with a tall page: Dear ImGui clips a window to the screen.
    const int height = next_height_;
    io.DisplaySize.y = static_cast<float>(std::max(height, kScreenHeight));
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width_), static_cast<float>(height)));
    ImGui::Begin(page.GetPluginName().c_str(), nullptr, kWindowFlags);
    ImGui::LogToBuffer();
    page.SetImGuiContext(reinterpret_cast<std::uintptr_t>(context_));
    page.RenderSettings();
    // The buffer lives in the context, so it holds what the page's own copy of Dear ImGui logged.
    std::string text = context_->LogBuffer.c_str();
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    if (after_page) after_page(window, text);
    const float page_bottom =
        window.DC.CursorMaxPos.y - window.Pos.y + ImGui::GetStyle().WindowPadding.y;
    next_height_ = static_cast<int>(std::ceil(std::min(page_bottom, float{kTallest})));
    page_fitted_ = next_height_ == height;
    ImGui::LogFinish();
    ImGui::End();
    ImGui::Render();
    last_shown_ = SplitLines(text);
    return text;
}

std::vector<std::string> SettingsWindow::Show(PluginSettingsWindow& page) {
    DrawFrame(page, Mouse{});
    return last_shown_;
}

bool SettingsWindow::Click(PluginSettingsWindow& page, const std::string& label) {
    ImGuiID id = 0;
    DrawFrame(page, Mouse{}, [&](ImGuiWindow& window, const std::string& text) {
        if (!ShowsButtonOrCheckbox(SplitLines(text), label)) return;
        // The ID the widget computes from its label in this window. The activation reaches the
        // widget on the next frame, as a press would.
        id = window.GetIDNoKeepAlive(label.c_str());
        ImGui::ActivateItem(id);
    });
    if (id == 0) return false;
    DrawFrame(page, Mouse{});
    return context_->ActiveId == id;  // a widget took the press
}

std::vector<std::string> SettingsWindow::ClickableLabels(PluginSettingsWindow& page) {
    std::vector<std::string> labels;
    for (const std::string& line : SplitLines(DrawFrame(page, Mouse{})))
        AddLabelsOfLine(line, labels);
    return labels;
}

std::optional<PageItem> SettingsWindow::Locate(PluginSettingsWindow& page,
                                               const std::string& label) {
    const std::vector<std::string> lines = SplitLines(DrawFrame(page, Mouse{}));
    if (!ShowsButtonOrCheckbox(lines, label) && !ShowsSlider(lines, label)) return std::nullopt;
    ImGuiID id = 0;
    std::optional<ImRect> rect = Measure(page, label, id);
    if (!rect) return std::nullopt;
    return PageItem{rect->Min.x, rect->Min.y, rect->Max.x, rect->Max.y};
}

// With keyboard focus on it, a widget records its rectangle while the page draws it.
std::optional<ImRect> SettingsWindow::Measure(PluginSettingsWindow& page, const std::string& label,
                                              ImGuiID& id) {
    DrawFrame(page, Mouse{}, [&](ImGuiWindow& window, const std::string&) {
        id = window.GetIDNoKeepAlive(label.c_str());
        ImGui::SetFocusID(id, &window);
        ImGui::FocusWindow(&window);
    });
    ImRect rect;
    DrawFrame(page, Mouse{}, [&](ImGuiWindow& window, const std::string&) {
        rect = window.NavRectRel[ImGuiNavLayer_Main];
        rect.Translate(window.DC.CursorStartPos);
    });
    if (context_->NavId != id || !context_->NavIdIsAlive) return std::nullopt;
    return rect;
}

bool SettingsWindow::Drag(PluginSettingsWindow& page, const std::string& label, float from,
                          float to) {
    if (!ShowsSlider(SplitLines(DrawFrame(page, Mouse{})), label)) return false;
    ImGuiID id = 0;
    std::optional<ImRect> slider = Measure(page, label, id);
    if (!slider) return false;

    const float y = slider->GetCenter().y;
    const float from_x = slider->Min.x + from * slider->GetWidth();
    const float to_x = slider->Min.x + to * slider->GetWidth();
    DrawFrame(page, Mouse{from_x, y, true});
    const bool pressed = context_->ActiveId == id;
    DrawFrame(page, Mouse{to_x, y, true});
    DrawFrame(page, Mouse{to_x, y, false});
    return pressed;
}

}  // namespace sandbox
