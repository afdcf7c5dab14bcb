/*
 * Copies the bottom-up rows into a second buffer in reverse order and gives that to
 * stb_image_write, leaving the image itself unchanged.
 */
#include "engine/render/png_file.h"

#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace dh {

bool writePng(const std::filesystem::path& file, const PixelImage& image, std::string& error) {
    if (image.empty()) {
        error = "no frame to write";
        return false;
    }
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<std::uint8_t> flipped(image.rgba.size());
    // With a height of 3, output rows 0, 1, 2 come from image rows 2, 1, 0.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row],
                    &image.rgba[static_cast<size_t>(image.height - 1 - y) * row], row);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace dh
