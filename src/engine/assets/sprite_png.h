// Sprites kept as PNG files (top row first, as image files are stored; sprites count rows
// bottom-up). Reading checks the file instead of trusting it: anything that does not decode to
// 8-bit RGBA of the expected size is refused.
#pragma once

#include <filesystem>
#include <string>

#include "engine/assets/sprite.h"

namespace dh {

// nullptr with a reason in `error` when the file is missing, damaged or not width x height.
SpriteRef readSpritePng(const std::filesystem::path& file, const std::string& name, int width, int height,
                        std::string& error);

// Written to a temporary file beside `file` and renamed over it, so a reader (another process
// included) never sees half a file. False with a reason in `error`.
bool writeSpritePng(const std::filesystem::path& file, const Sprite& sprite, std::string& error);

}  // namespace dh
