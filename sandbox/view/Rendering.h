#pragma once
// Drawing what the player sees into an SDL_Renderer, with no display and no GPU: pictures use
// SDL's software renderer on a memory surface, and a window's renderer takes the same calls.
// Built where SDL2, SDL2_ttf and Dear ImGui's SDL_Renderer backend are found (see Pictures.h
// for what the commands use).
#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "sandbox/host/RecordingCanvas.h"

struct SDL_Renderer;
struct SDL_Surface;
struct _TTF_Font;

namespace sandbox {

class SettingsWindow;

// A picture in memory: a surface with a software renderer that draws on it.
class PictureSurface {
public:
    PictureSurface(int width, int height);  // all black; see ok()
    ~PictureSurface();
    PictureSurface(const PictureSurface&) = delete;
    PictureSurface& operator=(const PictureSurface&) = delete;

    bool ok(std::string& error) const;  // false, with SDL's reason, when it could not be made
    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes what has been drawn as a PNG file (RGB). False, with the reason, when it cannot.
    bool WritePng(const std::filesystem::path& file, std::string& error) const;

private:
    int width_;
    int height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string failure_;
};

// The game view (kWidth x kHeight canvas units) with a frame's canvas texts over it. The text is
// DejaVu Sans Bold, kTextPixels tall at scale 1 (the canvas's line step is 20 a unit of scale),
// in the colour the text was drawn with; a wider x scale than y scale stretches it sideways.
class FrameRenderer {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static constexpr float kTextPixels = 16.0f;

    explicit FrameRenderer(SDL_Renderer* renderer);  // the renderer stays the caller's
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Paints the whole view. False, with the reason, when the font cannot be opened.
    bool Draw(std::span<const CanvasText> texts, std::string& error);

private:
    bool DrawText(const CanvasText& text, std::string& error);
    _TTF_Font* FontOfSize(int pixels, std::string& error);  // opened once a size

    SDL_Renderer* renderer_;
    std::map<int, _TTF_Font*> fonts_;
};

// A plain scene of the game, as a player sees it behind the car: sky, stands, pitch, goal, ball.
void DrawGameBackdrop(SDL_Renderer* renderer, int width, int height);

// The settings window's frames, drawn by Dear ImGui's renderer backend for SDL_Renderer. While
// it lives, the window's context draws with this renderer's font texture: frames must be drawn
// after it is made to be drawn by it.
class PageRenderer {
public:
    PageRenderer(SDL_Renderer* renderer, SettingsWindow& window);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    void DrawLastFrame();  // the window's last frame, at the renderer's origin

private:
    SettingsWindow& window_;
};

}  // namespace sandbox
