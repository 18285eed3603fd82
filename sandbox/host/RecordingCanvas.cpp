/*
 * Turns colour changes and texts into output lines, while a new position writes nothing until a
 * text uses it.
 */
#include "sandbox/host/RecordingCanvas.h"

#include <charconv>

namespace sandbox {

std::string ScaleText(float value) {
    char buffer[64];
    // Six significant digits without trailing zeros: 1.0f becomes "1", 0.75f "0.75". A failed
    // conversion yields an empty string.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::general, 6);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

void RecordingCanvas::SetColor(unsigned char red, unsigned char green, unsigned char blue,
                               unsigned char alpha) {
    color_ = {red, green, blue, alpha};
    out_("color " + std::to_string(red) + " " + std::to_string(green) + " " + std::to_string(blue) +
         " " + std::to_string(alpha));
}

void RecordingCanvas::SetPosition(Vector2 position) {
    position_ = position;
}

void RecordingCanvas::DrawString(const std::string& text, float x_scale, float y_scale) {
    out_("draw " + std::to_string(position_.X) + " " + std::to_string(position_.Y) + " " +
         ScaleText(x_scale) + " " + ScaleText(y_scale) + " " + text);
    // Position and colour are stored by value, so later changes leave this text alone. Drawing
    // does not advance the position.
    texts_.push_back({position_, x_scale, y_scale, color_, text});
}

}  // namespace sandbox
