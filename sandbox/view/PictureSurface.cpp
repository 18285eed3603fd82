/*
 * Holds an off-screen picture that a software renderer draws into, and saves it as a PNG. A failed
 * construction is remembered and reported by ok(), which callers need to ask before using the
 * renderer or WritePng. WritePng encodes in memory first, so a failed encoding never touches the
 * file.
 */
#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "sandbox/view/Rendering.h"

namespace sandbox {

namespace {

// The callback through which stb delivers encoded bytes; context is the vector WritePng passes
// along.
void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

bool WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes,
                std::string& error) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    // errno is copied right after each failing call, before a later call can change it, and the
    // first failure is the one reported.
    int failure = errno;
    bool written = out != nullptr;
    if (written && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        written = false;
        failure = errno;
    }
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
    if (out != nullptr && std::fclose(out) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written) return true;
    error = "cannot write " + file.string() + ": " + std::generic_category().message(failure);
    // A file that could not be opened is left alone.
    if (out != nullptr) std::remove(file.c_str());  // no half picture stays behind
    return false;
}

}  // namespace

PictureSurface::PictureSurface(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Covers both failures, since a renderer is only made when there is a surface.
    if (renderer_ == nullptr) {
        failure_ = "cannot make a picture of " + std::to_string(width) + " x " +
                   std::to_string(height) + ": " + SDL_GetError();
        return;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

PictureSurface::~PictureSurface() {
    // The renderer goes first because it draws into the surface.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

bool PictureSurface::ok(std::string& error) const {
    if (renderer_ != nullptr) return true;
    error = failure_;
    return false;
}

bool PictureSurface::WritePng(const std::filesystem::path& file, std::string& error) const {
    // SDL may queue drawing commands; unflushed ones would be absent from the surface's pixels.
    SDL_RenderFlush(renderer_);
    // RGB without the alpha channel: the picture is opaque, and a third smaller.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgb(
        SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
    std::vector<unsigned char> png;
    // The pitch is passed as the row stride because SDL may pad rows beyond width * 3 bytes.
    if (rgb == nullptr || SDL_LockSurface(rgb.get()) != 0 ||
        !stbi_write_png_to_func(AppendBytes, &png, width_, height_, 3, rgb->pixels, rgb->pitch)) {
        error = "cannot encode the picture for " + file.string();
        return false;
    }
    SDL_UnlockSurface(rgb.get());
    return WriteBytes(file, png, error);
}

}  // namespace sandbox
