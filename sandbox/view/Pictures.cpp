/*
 * Makes the two kinds of picture, the game view with canvas texts and the settings page, each
 * drawn on its own in-memory surface and written as a PNG. Both writers go the same way: make the
 * surface, check it, attach a renderer, draw, write. A failed step ends the call with an empty
 * result and the reason in error.
 */
#include "sandbox/view/Pictures.h"

#include <algorithm>
#include <cctype>

#include "sandbox/host/SettingsWindow.h"
#include "sandbox/view/Rendering.h"

namespace sandbox {

bool AcceptPictureFile(const std::filesystem::path& file, std::string& error) {
    // "shot.PNG" gives ".png" once lowered and passes. A file named just ".png" has no extension
    // by the standard, so it is refused.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png" && file.has_stem()) return true;
    error = "a picture's file name ends in .png, not \"" + file.string() + "\"";
    return false;
}

std::optional<PictureSize> WriteFramePicture(std::span<const CanvasText> texts,
                                             const std::filesystem::path& file,
                                             std::string& error) {
    PictureSurface picture(FrameRenderer::kWidth, FrameRenderer::kHeight);
    if (!picture.ok(error)) return std::nullopt;
    // Declared after the picture, so it is destroyed first, while the SDL renderer it draws with
    // still exists.
    FrameRenderer frame(picture.renderer());
    if (!frame.Draw(texts, error) || !picture.WritePng(file, error)) return std::nullopt;
    return PictureSize{picture.width(), picture.height()};
}

std::optional<PictureSize> WritePagePicture(SettingsWindow& window, PluginSettingsWindow& page,
                                            const std::filesystem::path& file,
                                            std::vector<std::string>& lines, std::string& error) {
    // The window takes the height of the page it showed last. A page that grew or shrank since
    // is shown once more, in a window that fits it now.
    for (int shown = 1;; ++shown) {
        PictureSurface picture(window.next_width(), window.next_height());
        if (!picture.ok(error)) return std::nullopt;
        PageRenderer renderer(picture.renderer(), window);
        lines = window.Show(page);
        // A first pass that did not fit drops its renderer and surface and starts again at the new
        // size, its lines replaced by the second showing's. The second pass is written whether it
        // fitted or not, so a page that changes height at each showing cannot loop forever.
        if (!window.page_fitted() && shown < 2) continue;
        renderer.DrawLastFrame();
        if (!picture.WritePng(file, error)) return std::nullopt;
        return PictureSize{picture.width(), picture.height()};
    }
}

}  // namespace sandbox
