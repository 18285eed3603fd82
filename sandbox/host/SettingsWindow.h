#pragma once
// The host's plugin settings window: a Dear ImGui context of the host's own, handed over to a
// plugin's page, and the page's text as Dear ImGui's text log renders it. The window is as tall as
// the page it showed last (up to a limit), so that a picture of it holds the whole page.
#include <cfloat>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/PluginSettingsWindow.h"

struct ImGuiContext;
struct ImGuiWindow;
struct ImRect;

namespace sandbox {

// Where a widget of the page stands, in pixels from the window's top left corner.
struct PageItem {
    float left, top, right, bottom;
};

class SettingsWindow {
public:
    // Creates the host's Dear ImGui context, for a window `width` pixels wide.
    explicit SettingsWindow(int width = kPictureWidth);
    ~SettingsWindow();
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    // Draws `page` once; returns its text, one entry per line. The log renders a check box as
    // "[x] Label" / "[ ] Label", a button as "[ Label ]", a slider as "{ value } Label"; items
    // on one line are joined by a space, and blank lines are left out.
    std::vector<std::string> Show(PluginSettingsWindow& page);

    // Clicks the button or check box labelled `label` in `page`. False when the page shows no
    // such item; nothing is clicked then. The page is drawn twice: once to find the item, once
    // for the click, which it sees as a press of that widget.
    bool Click(PluginSettingsWindow& page, const std::string& label);

    // The labels of the buttons and check boxes `page` shows now, in the page's order, read from
    // its text as Click finds them.
    std::vector<std::string> ClickableLabels(PluginSettingsWindow& page);

    // Drags the slider labelled `label` with the mouse: presses at `from` of the slider's width
    // (0 its left end, 1 its right end), moves to `to` (beyond 0..1 leaves the slider), releases.
    // False when the page shows no such slider; nothing is touched then.
    bool Drag(PluginSettingsWindow& page, const std::string& label, float from, float to);

    // Where the button, check box or slider labelled `label` stands as the page draws it now, for
    // a real mouse to find it; nullopt when the page shows no such widget.
    std::optional<PageItem> Locate(PluginSettingsWindow& page, const std::string& label);

    // The page's text in the last frame drawn; after Click, the frame that took the click.
    const std::vector<std::string>& LastShown() const { return last_shown_; }

    // For a renderer: the context that holds the fonts and the last frame's draw data.
    ImGuiContext* context() const { return context_; }
    int next_width() const { return width_; }  // the window's size in the next frame, in pixels
    int next_height() const { return next_height_; }
    // True when the last frame's window was exactly as tall as its page. A page that grew or
    // shrank since the frame before is fitted in the next frame.
    bool page_fitted() const { return page_fitted_; }

    static constexpr int kPictureWidth = 1280;  // the page's picture and text

private:
    static constexpr int kScreenHeight = 1080;
    static constexpr int kTallest = 16384;  // a longer page scrolls in the window

    struct Mouse {
        float x = -FLT_MAX;  // Dear ImGui's "no mouse"
        float y = -FLT_MAX;
        bool down = false;
    };
    using AfterPage = std::function<void(ImGuiWindow& window, const std::string& text)>;

    // One frame of the window with `page` in it; returns the page's text log. `after_page` runs
    // inside the window once the page has emitted its widgets, and gets that text.
    std::string DrawFrame(PluginSettingsWindow& page, Mouse mouse,
                          const AfterPage& after_page = nullptr);
    // The rectangle of the widget labelled `label`, which gets the keyboard focus; its ID in `id`.
    std::optional<ImRect> Measure(PluginSettingsWindow& page, const std::string& label,
                                  unsigned int& id);

    int width_;
    ImGuiContext* context_;
    std::vector<std::string> last_shown_;
    int next_height_ = kScreenHeight;
    bool page_fitted_ = false;
};

}  // namespace sandbox
