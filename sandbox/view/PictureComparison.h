#pragma once
// Whether a committed picture still shows what the code draws now: the two compared pixel by
// pixel, with room for the small differences that font rendering makes between machines.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // three bytes a pixel, row after row
};

// A PNG file's pixels; nullopt, with the reason in `error`, when it cannot be read.
std::optional<Picture> ReadPicture(const std::filesystem::path& file, std::string& error);

// A channel may differ by this much (of 255) before its pixel counts as changed: glyph edges
// that another rasteriser smooths a little differently.
inline constexpr int kChannelTolerance = 64;
// Changed pixels a picture may have and still show the same thing.
inline constexpr std::size_t kChangedPixelTolerance = 8;

struct PictureDifference {
    bool same_size = false;
    std::size_t changed_pixels = 0;  // beyond kChannelTolerance; counted for pictures of one size
    std::size_t pixels = 0;          // of the first picture

    bool within_tolerance() const { return same_size && changed_pixels <= kChangedPixelTolerance; }
};

PictureDifference ComparePictures(const Picture& a, const Picture& b);

}  // namespace sandbox
