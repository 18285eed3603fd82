/*
 * Decodes picture files to plain RGB and counts the pixels that differ between two of them.
 * ReadPicture brings each file to the same three-byte layout, which lets ComparePictures walk both
 * arrays with one index.
 */
#include "sandbox/view/PictureComparison.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace sandbox {

std::optional<Picture> ReadPicture(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    if (bytes.empty()) {
        error = "cannot read " + file.string() + ": no such file, or an empty one";
        return std::nullopt;
    }
    Picture picture;
    int channels = 0;
    // The final 3 makes stb deliver RGB whatever the file holds; channels only receives the file's
    // own count.
    const std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &picture.width,
                              &picture.height, &channels, 3),
        stbi_image_free);
    if (!pixels) {
        error = "cannot read " + file.string() + " as a picture: " + stbi_failure_reason();
        return std::nullopt;
    }
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t size =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3;
    picture.rgb.assign(pixels.get(), pixels.get() + size);
    return picture;
}

PictureDifference ComparePictures(const Picture& a, const Picture& b) {
    PictureDifference difference;
    difference.pixels = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    difference.same_size =
        a.width == b.width && a.height == b.height && a.rgb.size() == b.rgb.size();
    // The count stays 0 here, yet within_tolerance() is still false because it also asks for
    // same_size.
    if (!difference.same_size) return difference;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            // Exactly 64 still passes: 100 against 164 is unchanged, 100 against 165 is changed.
            if (std::abs(int{a.rgb[i + channel]} - int{b.rgb[i + channel]}) > kChannelTolerance) {
                ++difference.changed_pixels;
                // One channel is enough; going on could count the same pixel up to three times.
                break;
            }
        }
    }
    return difference;
}

}  // namespace sandbox
