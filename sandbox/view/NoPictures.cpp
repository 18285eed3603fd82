// The build without SDL2 (the Windows one): no pictures, and a clear word when one is asked for.
#include "sandbox/view/Pictures.h"

namespace sandbox {

namespace {

constexpr const char* kNoPictures =
    "this sandbox was built without pictures (SDL2 is not available for this platform)";

}  // namespace

bool AcceptPictureFile(const std::filesystem::path&, std::string& error) {
    error = kNoPictures;
    return false;
}

std::optional<PictureSize> WriteFramePicture(std::span<const CanvasText>,
                                             const std::filesystem::path&, std::string& error) {
    error = kNoPictures;
    return std::nullopt;
}

std::optional<PictureSize> WritePagePicture(SettingsWindow&, PluginSettingsWindow&,
                                            const std::filesystem::path&, std::vector<std::string>&,
                                            std::string& error) {
    error = kNoPictures;
    return std::nullopt;
}

}  // namespace sandbox
