/*
 * Moves sprites between memory and PNG files. Reading goes from cheap checks to costly ones: the
 * size on disk, then the dimensions in the header, and only then the full decode. Writing checks
 * the pixel buffer, flips the rows and replaces the target by a rename. Failures fill `error` and
 * return nullptr or false; success leaves `error` as it was.
 */
#include "engine/assets/sprite_png.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

namespace dh {

namespace {

// Rows in the other order (sprites bottom-up, files top-down); the same call both ways.
std::vector<std::uint8_t> flipRows(const std::uint8_t* rgba, int width, int height) {
    // Widened before multiplying, so the byte counts are not limited to the range of int.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> out(row * static_cast<std::size_t>(height));
    // Output row y comes from input row height - 1 - y: with three rows, 0, 1, 2 take 2, 1, 0.
    // Flipping twice restores the original.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * row], rgba + static_cast<std::size_t>(height - 1 - y) * row,
                    row);
    return out;
}

}  // namespace

SpriteRef readSpritePng(const std::filesystem::path& file, const std::string& name, int width, int height,
                        std::string& error) {
    // With an error code, a missing file is reported through `error` and does not throw.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "no file " + file.string();
        return nullptr;
    }
    // A PNG is never much larger than its raw pixels; a bigger file is not read at all.
    if (size > static_cast<std::uintmax_t>(width) * static_cast<std::uintmax_t>(height) * 8 + 65536) {
        // The limit is twice the raw RGBA size plus 64 KiB of slack for small pictures: 32768 +
        // 65536 = 98304 bytes for 64 x 64.
        error = file.string() + ": too large for a " + std::to_string(width) + " x " + std::to_string(height) + " PNG";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int w = 0, h = 0, channels = 0;
    // Checked before decoding, so a damaged header cannot ask for a huge buffer.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w,
                               &h, &channels) ||
        w != width || h != height) {
        error = file.string() + ": not a " + std::to_string(width) + " x " + std::to_string(height) + " PNG";
        return nullptr;
    }
    // The 4 asks stb_image for RGBA whatever the file holds, so flipRows can count on four bytes
    // per pixel; `channels` only reports the file's own count. The deleter frees the decoded
    // buffer on every return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                              &channels, 4),
        stbi_image_free);
    if (!pixels) {
        error = file.string() + ": damaged (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = w;
    sprite->height = h;
    sprite->rgba = flipRows(pixels.get(), w, h);
    return sprite;
}

bool writeSpritePng(const std::filesystem::path& file, const Sprite& sprite, std::string& error) {
    // Looks at rgba directly and does not repaint: a sprite that let its pixels go is refused here
    // unless the caller has run pixels() first.
    if (sprite.width <= 0 || sprite.height <= 0 ||
        sprite.rgba.size() != static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4) {
        error = "no pixels to write to " + file.string();
        return false;
    }
    const std::vector<std::uint8_t> rows = flipRows(sprite.rgba.data(), sprite.width, sprite.height);
    std::filesystem::path temporary = file;
    // The process id keeps two processes that write the same file from sharing a temporary.
    // Staying in the same directory keeps the rename within one file system.
    temporary += ".tmp" + std::to_string(::getpid());
    std::error_code ec;
    // The last argument is the row stride in bytes; flipRows packs rows without padding, so it is
    // width * 4.
    if (!stbi_write_png(temporary.string().c_str(), sprite.width, sprite.height, 4, rows.data(), sprite.width * 4)) {
        // A failed write may leave a partial file behind. The result of the removal is ignored, as
        // the write is the error worth reporting.
        std::filesystem::remove(temporary, ec);
        error = "cannot write " + temporary.string();
        return false;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace dh
