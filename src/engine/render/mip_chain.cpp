/*
 * Builds each smaller level from the one before it and uploads it at once, so only the newest
 * level has to be kept in memory.
 */
#include "engine/render/mip_chain.h"

#include <algorithm>
#include <cstddef>

namespace dh {

std::vector<std::uint8_t> halveImage(const std::uint8_t* pixels, int width, int height, int channels, int& outWidth,
                                     int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) *
                                  static_cast<std::size_t>(channels));
    // Clamping matters for a side of 1, where column 1 reads column 0 again. An odd side loses its
    // last column or row: width 5 gives 2 texels, from columns 0 to 3.
    const auto at = [&](int x, int y, int c) {
        return pixels[(static_cast<std::size_t>(std::min(y, height - 1)) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(std::min(x, width - 1))) *
                          static_cast<std::size_t>(channels) +
                      static_cast<std::size_t>(c)];
    };
    std::uint8_t* o = out.data();
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                // Adding 2 rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11.
                const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                at(2 * x + 1, 2 * y + 1, c);
                *o++ = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return out;
}

void uploadMipmapped(const std::uint8_t* pixels, int width, int height, int channels) {
    const GLenum internal = channels == 1 ? GL_R8 : GL_RGBA8;
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    GLsizei levels = 1;
    // A 5 x 3 image goes to 2 x 1 and then 1 x 1, so it has 3 levels.
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++levels;
    glTexStorage2D(GL_TEXTURE_2D, levels, internal, width, height);
    // Rows are packed, and the default alignment of 4 would misread one-channel rows whose width
    // is no multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    std::vector<std::uint8_t> level;
    const std::uint8_t* source = pixels;
    for (GLint n = 1; n < levels; ++n) {
        int w = 0, h = 0;
        // `source` may point into `level`; it is read to the end before the assignment replaces
        // that memory.
        level = halveImage(source, width, height, channels, w, h);
        glTexSubImage2D(GL_TEXTURE_2D, n, 0, 0, w, h, format, GL_UNSIGNED_BYTE, level.data());
        source = level.data();
        width = w;
        height = h;
    }
}

}  // namespace dh
