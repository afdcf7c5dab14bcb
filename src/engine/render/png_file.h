// Writes a frame as a PNG file (top row first, as image files are stored).
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/pixel_image.h"

namespace dh {

// False with a reason in `error` when the image is empty or the file cannot be written.
bool writePng(const std::filesystem::path& file, const PixelImage& image, std::string& error);

}  // namespace dh
