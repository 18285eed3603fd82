#pragma once
// Pictures of what the player sees, as PNG files: what sim_frame FILE and sim_panel FILE write.
// A build without SDL2 (the Windows one) writes none and says so.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sandbox/host/RecordingCanvas.h"

class PluginSettingsWindow;

namespace sandbox {

class SettingsWindow;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Whether `file` may name a picture: its name ends in ".png" (any case). Checked before anything
// is drawn, so a refused line changes nothing.
bool AcceptPictureFile(const std::filesystem::path& file, std::string& error);

// The game view at 1920 x 1080 with the frame's canvas texts over it.
std::optional<PictureSize> WriteFramePicture(std::span<const CanvasText> texts,
                                             const std::filesystem::path& file, std::string& error);

// Shows `page` once in `window` and writes the window, as tall as the page, to `file`; the
// page's text lines of that frame go to `lines` (also when the file cannot be written).
std::optional<PictureSize> WritePagePicture(SettingsWindow& window, PluginSettingsWindow& page,
                                            const std::filesystem::path& file,
                                            std::vector<std::string>& lines, std::string& error);

}  // namespace sandbox
