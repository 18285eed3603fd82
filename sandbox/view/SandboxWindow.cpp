#include "sandbox/view/SandboxWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "sandbox/host/Host.h"
#include "sandbox/host/ImGuiContextScope.h"
#include "sandbox/host/RecordingCanvas.h"
#include "sandbox/view/RealTimePlay.h"
#include "sandbox/view/Rendering.h"
#include "sandbox/view/WindowConsole.h"
#include "sandbox/view/WindowLayout.h"
#include "sandbox/view/WindowLines.h"
#include "sdk/PluginSettingsWindow.h"

namespace sandbox {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrameTime = std::chrono::microseconds(1000000 / 60);
constexpr auto kStatusTime = std::chrono::seconds(4);

// A key of the player and the game's doing it stands for, as the script says it.
struct KeyAction {
    SDL_Keycode key;
    const char* name;
    const char* line;
};

constexpr KeyAction kKeyActions[] = {
    {SDLK_SPACE, "Space", "sim_attempt"}, {SDLK_g, "G", "sim_goal"},
    {SDLK_x, "X", "sim_explode"},         {SDLK_r, "R", "sim_reset"},
    {SDLK_LEFT, "Left", "sim_prev"},      {SDLK_RIGHT, "Right", "sim_next"},
    {SDLK_p, "P", "sim_playtest"},
};

constexpr const char* kKeyStrip =
    "Space attempt   B boost (hold)   G goal   X explode   R reset   Left/Right shot   "
    "P play test   F2 settings   PgUp/PgDn/Home/End scroll them   F6 console   Esc quit";

// Keys that scroll the settings window, for a page longer than the window; the wheel does too.
enum class SettingsScroll { kNone, kPageUp, kPageDown, kTop, kBottom };

class SdlDisplay final : public Display {
public:
    ~SdlDisplay() override { SDL_Quit(); }
};

// The game view, 1920 x 1080, as large as it fits above the key strip, centred.
SDL_Rect FitView(int width, int height) {
    const double scale = std::min(static_cast<double>(width) / FrameRenderer::kWidth,
                                  static_cast<double>(height) / FrameRenderer::kHeight);
    const int w = static_cast<int>(FrameRenderer::kWidth * scale);
    const int h = static_cast<int>(FrameRenderer::kHeight * scale);
    return SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
}

bool SameTexts(const std::vector<CanvasText>& a, const std::vector<CanvasText>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CanvasText& x, const CanvasText& y) {
                          return x.text == y.text && x.position.X == y.position.X &&
                                 x.position.Y == y.position.Y && x.x_scale == y.x_scale &&
                                 x.y_scale == y.y_scale && x.color.red == y.color.red &&
                                 x.color.green == y.color.green && x.color.blue == y.color.blue &&
                                 x.color.alpha == y.color.alpha;
                      });
}

class LiveWindow {
public:
    LiveWindow(Host& host, WindowLines& lines)
        : host_(host), lines_(lines), console_(lines), play_(host), start_(Clock::now()) {}
    ~LiveWindow();
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    bool Open(std::string& error);
    void Run();
    WindowConsole& console() { return console_; }

private:
    void CatchUp() {
        play_.CatchUp(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_));
    }
    bool TakeEvents(int wait_milliseconds);  // false when none came
    void Handle(const SDL_Event& event);
    void HandleKey(const SDL_KeyboardEvent& key);
    void RunKeyAction(const KeyAction& action);
    void Report(const std::string& text);
    void DrawFrame();
    void DrawGameView(int width, int height);
    void DrawSettings();
    void ScrollSettings();
    void DrawKeyStrip(float width, float top, float height);
    void RunTypedLines();
    bool Typing() {  // a text field of the window has the keyboard: keys are letters
        ImGuiContextScope in(ui_);
        // Only the console and the page have text fields; a closed one's state is stale.
        return console_.has_keyboard() || (settings_open_ && ImGui::GetIO().WantTextInput);
    }

    Host& host_;
    WindowLines& lines_;
    WindowConsole console_;
    RealTimePlay play_;
    Clock::time_point start_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* view_ = nullptr;
    std::optional<FrameRenderer> frame_renderer_;
    std::vector<CanvasText> view_texts_;
    bool view_drawn_ = false;
    ImGuiContext* ui_ = nullptr;
    std::deque<SDL_Event> pending_;  // events that wait for the next frame
    std::set<SDL_Scancode> keys_pressed_in_frame_;
    bool settings_open_ = false;
    SettingsScroll settings_scroll_ = SettingsScroll::kNone;  // asked for, done at the next frame
    bool quit_ = false;
    std::string status_;
    Clock::time_point status_until_;
};

LiveWindow::~LiveWindow() {
    if (ui_ != nullptr) {
        ImGuiContextScope in(ui_);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    if (ui_ != nullptr) ImGui::DestroyContext(ui_);
    frame_renderer_.reset();
    if (view_ != nullptr) SDL_DestroyTexture(view_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool LiveWindow::Open(std::string& error) {
    window_ =
        SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                         kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ != nullptr)
        view_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  FrameRenderer::kWidth, FrameRenderer::kHeight);
    if (view_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(view_, SDL_ScaleModeLinear);
    frame_renderer_.emplace(renderer_);

    ImGuiContext* previous = ImGui::GetCurrentContext();
    ui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(ui_);
    ImGui::GetIO().IniFilename = nullptr;  // the host keeps no layout between runs
    ImGui_ImplSDL2_InitForSDLRenderer(window_);
    ImGui_ImplSDLRenderer_Init(renderer_);
    ImGui::SetCurrentContext(previous);
    return true;
}

void LiveWindow::Run() {
    // The first frame opens the fonts and paints the whole view, which takes a while: keys
    // pressed meanwhile would all be taken at once after it, a held boost counting for nothing.
    DrawFrame();
    SDL_ShowWindow(window_);
    while (!quit_) {
        const Clock::time_point frame_end = Clock::now() + kFrameTime;
        keys_pressed_in_frame_.clear();
        TakeEvents(0);
        CatchUp();
        host_.executes().RunRound();  // the host's next opportunity: once a frame
        DrawFrame();
        RunTypedLines();
        // Sleeps until the next frame, but wakes for the player's input.
        for (Clock::time_point now = Clock::now(); !quit_ && now < frame_end; now = Clock::now()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(frame_end - now);
            if (!TakeEvents(static_cast<int>(left.count()) + 1)) break;
        }
    }
}

// Dear ImGui 1.86 sees a key only as it stands at a frame: a key pressed and released within
// one frame would never reach a text field (Enter of a typed line, above all). Its release, and
// every event after it, wait for the next frame.
bool LiveWindow::TakeEvents(int wait_milliseconds) {
    SDL_Event event;
    const bool came = wait_milliseconds > 0 ? SDL_WaitEventTimeout(&event, wait_milliseconds)
                                            : SDL_PollEvent(&event);
    if (came) pending_.push_back(event);
    while (came && SDL_PollEvent(&event)) pending_.push_back(event);
    while (!quit_ && !pending_.empty() && !console_.keys_must_wait()) {
        const SDL_Event next = pending_.front();
        if (next.type == SDL_KEYUP && keys_pressed_in_frame_.count(next.key.keysym.scancode) > 0)
            break;
        if (next.type == SDL_KEYDOWN) keys_pressed_in_frame_.insert(next.key.keysym.scancode);
        pending_.pop_front();
        CatchUp();
        Handle(next);
    }
    return came;
}

void LiveWindow::Handle(const SDL_Event& event) {
    {
        ImGuiContextScope in(ui_);
        ImGui_ImplSDL2_ProcessEvent(&event);
    }
    if (event.type == SDL_QUIT) quit_ = true;
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) HandleKey(event.key);
    // Keys that went up while the window had no keyboard never come: the boost would stay held.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        play_.SetBoostHeld(false);
}

void LiveWindow::HandleKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Keycode code = key.keysym.sym;
    const bool typing = Typing();
    if (code == SDLK_b) {  // a boost held before typing began still ends with the key
        if (!down || !typing) play_.SetBoostHeld(down);
        return;
    }
    if (!down || key.repeat != 0) return;
    if (code == SDLK_F2) settings_open_ = !settings_open_;
    if (code == SDLK_F6) console_.SetOpen(!console_.open());
    if (code == SDLK_ESCAPE && typing) {
        // Escape leaves a text field, as everywhere; it closes the console from its line.
        if (console_.has_keyboard()) console_.SetOpen(false);
        return;
    }
    if (code == SDLK_ESCAPE) quit_ = true;
    if (typing) return;
    if (settings_open_) {
        if (code == SDLK_PAGEUP) settings_scroll_ = SettingsScroll::kPageUp;
        if (code == SDLK_PAGEDOWN) settings_scroll_ = SettingsScroll::kPageDown;
        if (code == SDLK_HOME) settings_scroll_ = SettingsScroll::kTop;
        if (code == SDLK_END) settings_scroll_ = SettingsScroll::kBottom;
    }
    for (const KeyAction& action : kKeyActions)
        if (code == action.key) RunKeyAction(action);
}

// A key is the player's doing, not a script line: a refusal is said, and counts for nothing.
void LiveWindow::RunKeyAction(const KeyAction& action) {
    std::string error;
    if (lines_.RunKeyLine(action.line, error)) return;
    Report(std::string("error key ") + action.name + ": " + error);
}

void LiveWindow::Report(const std::string& text) {
    std::cerr << text << std::endl;
    console_.Show(text);
    status_ = text;
    status_until_ = Clock::now() + kStatusTime;
}

void LiveWindow::RunTypedLines() {
    while (std::optional<std::string> line = console_.TakeTypedLine())
        if (!console_.Submit(*line)) quit_ = true;
}

void LiveWindow::DrawFrame() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    ImGuiContextScope in(ui_);
    const float strip_height = ImGui::GetFrameHeight() + 2.0f;
    try {
        DrawGameView(width, height - static_cast<int>(strip_height));
    } catch (const std::exception& e) {
        Report(std::string("error the plugin raised an exception while drawing: ") + e.what());
    }
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    try {
        DrawSettings();
    } catch (const std::exception& e) {
        ImGui::ErrorCheckEndFrameRecover(nullptr);  // ends what the page began
        Report(std::string("error the plugin raised an exception in its page: ") + e.what());
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    console_.Draw(0.0f, h * 0.5f, w, h * 0.5f - strip_height);
    DrawKeyStrip(w, h - strip_height, strip_height);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(renderer_);
}

// The plugin draws every frame; the view is painted again only when what it drew changed.
void LiveWindow::DrawGameView(int width, int height) {
    RecordingCanvas canvas([](const std::string&) {});
    host_.hooks().Draw(CanvasWrapper(&canvas));
    if (!view_drawn_ || !SameTexts(canvas.texts(), view_texts_)) {
        SDL_SetRenderTarget(renderer_, view_);
        std::string error;
        if (!frame_renderer_->Draw(canvas.texts(), error)) Report("error " + error);
        SDL_SetRenderTarget(renderer_, nullptr);
        view_texts_ = canvas.texts();
        view_drawn_ = true;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect place = FitView(width, std::max(height, 1));
    SDL_RenderCopy(renderer_, view_, nullptr, &place);
}

// The host's settings window, with the page of the plugin found as the host finds it.
void LiveWindow::DrawSettings() {
    if (!settings_open_) return;
    ImGui::SetNextWindowPos(ImVec2(kSettingsX, kSettingsY), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(kSettingsWidth, kSettingsHeight), ImGuiCond_Appearing);
    auto* page = dynamic_cast<PluginSettingsWindow*>(host_.plugin());
    const std::string title = (page ? page->GetPluginName() : host_.plugin_name()) + "###settings";
    // Dear ImGui's windows let a little of what is behind them through: over the game view, the
    // overlay's text would show among the page's.
    ImGui::SetNextWindowBgAlpha(1.0f);
    if (ImGui::Begin(title.c_str(), &settings_open_, ImGuiWindowFlags_NoCollapse)) {
        ScrollSettings();
        if (page != nullptr) {
            page->SetImGuiContext(reinterpret_cast<std::uintptr_t>(ui_));
            page->RenderSettings();
        } else {
            ImGui::TextUnformatted(("plugin " + host_.plugin_name() + " is not loaded").c_str());
        }
    }
    ImGui::End();
}

// Inside the settings window: Dear ImGui keeps the scroll within the page.
void LiveWindow::ScrollSettings() {
    const float page = ImGui::GetWindowHeight() * 0.8f;
    switch (std::exchange(settings_scroll_, SettingsScroll::kNone)) {
        case SettingsScroll::kNone:
            return;
        case SettingsScroll::kPageUp:
            ImGui::SetScrollY(std::max(0.0f, ImGui::GetScrollY() - page));
            return;
        case SettingsScroll::kPageDown:
            ImGui::SetScrollY(std::min(ImGui::GetScrollMaxY(), ImGui::GetScrollY() + page));
            return;
        case SettingsScroll::kTop:
            ImGui::SetScrollY(0.0f);
            return;
        case SettingsScroll::kBottom:
            ImGui::SetScrollY(ImGui::GetScrollMaxY());
            return;
    }
}

void LiveWindow::DrawKeyStrip(float width, float top, float height) {
    ImGui::SetNextWindowPos(ImVec2(0.0f, top));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 4.0f));
    ImGui::Begin("keys", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    const bool showing_status = !status_.empty() && Clock::now() < status_until_;
    if (showing_status)
        ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.4f, 1.0f), "%s", status_.c_str());
    else
        ImGui::TextUnformatted(kKeyStrip);
    if (play_.boost_held()) {
        ImGui::SameLine(width - 120.0f);
        ImGui::TextColored(ImVec4(1.0f, 0.7f, 0.2f, 1.0f), "BOOST");
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

}  // namespace

// Whether a Wayland compositor's socket is there, found as libwayland finds it: WAYLAND_DISPLAY
// (wayland-0 when unset), under XDG_RUNTIME_DIR unless it is a full path.
bool WaylandSocketExists() {
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    std::filesystem::path socket = name != nullptr && *name != '\0' ? name : "wayland-0";
    if (socket.is_relative()) {
        const char* folder = SDL_getenv("XDG_RUNTIME_DIR");
        if (folder == nullptr || *folder == '\0') return false;
        socket = std::filesystem::path(folder) / socket;
    }
    std::error_code ec;
    return std::filesystem::exists(socket, ec);
}

// SDL falls back on drivers that show nothing (offscreen, dummy) where no display is found;
// they are taken only when the user asks for them by name (SDL_VIDEODRIVER). SDL asks libwayland
// even where there is no compositor, and libwayland then writes a complaint of its own on
// standard error ("XDG_RUNTIME_DIR is invalid"): where no Wayland socket exists, SDL is left to
// X11 alone, and with no X display either the sandbox says so without asking SDL.
std::unique_ptr<Display> OpenDisplay(std::string& error) {
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && !WaylandSocketExists()) {
        const char* x_display = SDL_getenv("DISPLAY");
        if (x_display == nullptr || *x_display == '\0') {
            error = "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* x_display = SDL_getenv("DISPLAY");
        error = std::string("no display to open the window on: ") + SDL_GetError();
        if (x_display != nullptr && *x_display != '\0')
            error += " (the X display " + std::string(x_display) + " does not answer)";
        SDL_Quit();
        return nullptr;
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    const bool shows_nothing = driver == "offscreen" || driver == "dummy";
    if (shows_nothing && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        error = "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<SdlDisplay>();
}

bool PlayInWindow(Display&, Host& host, WindowLines& lines, LineSink& output_copy,
                  std::string& error) {
    LiveWindow window(host, lines);
    if (!window.Open(error)) return false;
    Host::LetBrowsersOpen();  // the script, if any, has run and its work has come back
    output_copy = [&window](const std::string& line) { window.console().Show(line); };
    struct StopCopying {
        LineSink& copy;
        ~StopCopying() { copy = nullptr; }
    } stop_copying{output_copy};
    window.Run();
    return true;
}

}  // namespace sandbox
