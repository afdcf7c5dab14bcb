// A 2D picture for UI images: RGBA8 pixels, rows bottom-up. Shared and immutable once made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dh {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, or empty for a plain white rectangle
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace dh
