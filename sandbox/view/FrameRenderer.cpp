#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "sandbox/view/Rendering.h"

namespace sandbox {

namespace {

// The game's own font is not to be had; a Debian font stands in (set by the build).
constexpr const char* kFontFile = HALVAREN_OVERLAY_FONT;

// Text taller than the view would show only a piece of one glyph; it is drawn at this height,
// which also bounds the memory a wild scale can ask for.
constexpr int kTallestText = FrameRenderer::kHeight;

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    TTF_Init();  // counted: each TTF_Quit undoes one
}

FrameRenderer::~FrameRenderer() {
    for (auto& [pixels, font] : fonts_) TTF_CloseFont(font);
    TTF_Quit();
}

bool FrameRenderer::Draw(std::span<const CanvasText> texts, std::string& error) {
    DrawGameBackdrop(renderer_, kWidth, kHeight);
    for (const CanvasText& text : texts)
        if (!DrawText(text, error)) return false;
    return true;
}

TTF_Font* FrameRenderer::FontOfSize(int pixels, std::string& error) {
    if (auto found = fonts_.find(pixels); found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(kFontFile, pixels);
    if (font == nullptr) {
        error = std::string("cannot open the overlay's font: ") + TTF_GetError();
        return nullptr;
    }
    fonts_.emplace(pixels, font);
    return font;
}

bool FrameRenderer::DrawText(const CanvasText& text, std::string& error) {
    if (text.text.empty() || !(text.y_scale > 0.0f) || !(text.x_scale > 0.0f)) return true;
    const int pixels =
        static_cast<int>(std::lround(std::min(kTextPixels * text.y_scale, float{kTallestText})));
    if (pixels < 1) return true;
    TTF_Font* font = FontOfSize(pixels, error);
    if (font == nullptr) return false;

    const SDL_Color white = {255, 255, 255, 255};
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> glyphs(
        TTF_RenderUTF8_Blended(font, text.text.c_str(), white), SDL_FreeSurface);
    if (glyphs == nullptr) return true;  // nothing drawable in the text
    std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture(
        SDL_CreateTextureFromSurface(renderer_, glyphs.get()), SDL_DestroyTexture);
    if (texture == nullptr) {
        error = std::string("cannot draw a text: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture.get(), text.color.red, text.color.green, text.color.blue);
    SDL_SetTextureAlphaMod(texture.get(), text.color.alpha);
    const double stretch = static_cast<double>(text.x_scale) / text.y_scale;
    const SDL_Rect place = {text.position.X, text.position.Y,
                            static_cast<int>(std::lround(glyphs->w * std::min(stretch, 64.0))),
                            glyphs->h};
    SDL_RenderCopy(renderer_, texture.get(), nullptr, &place);
    return true;
}

}  // namespace sandbox
