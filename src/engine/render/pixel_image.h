// A frame read back from the GPU: RGBA8, rows bottom-up (row 0 is the bottom of the screen, the
// way screen points are counted).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace dh {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the bottom; RGBA 0..1. Outside the image: transparent black.
    Vec4 pixel(int x, int y) const;
    // Mean colour of the pixels in [x0, x1) x [y0, y1), clipped to the image.
    Vec4 average(int x0, int y0, int x1, int y1) const;
};

}  // namespace dh
