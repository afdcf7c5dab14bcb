/*
 * Looks up single colours and box means in the stored bytes, scaling 0..255 to 0..1.
 */
#include "engine/render/pixel_image.h"

#include <algorithm>

namespace dh {

Vec4 PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.0f);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

Vec4 PixelImage::average(int x0, int y0, int x1, int y1) const {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, width), y1 = std::min(y1, height);
    // Tested after clipping, so an empty, reversed or wholly outside box gives transparent black
    // instead of a division by zero.
    if (x1 <= x0 || y1 <= y0) return Vec4(0.0f);
    Vec4 sum(0.0f);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += pixel(x, y);
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
}

}  // namespace dh
