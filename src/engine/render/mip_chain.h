// The mipmap levels of a texture, halved on the CPU: each level half the size (rounded down, at
// least 1), each texel the rounded mean of the 2 x 2 it covers (a side of 1 repeats its texels). glGenerateMipmap would draw them on the GPU; on a
// software rasterizer a texture so made is still tied to the drawing that made it, and every frame
// that samples it is flushed halfway and waited for (bench/README.md, drawn race frames).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace dh {

// The level below `pixels` (width x height, `channels` bytes a texel, rows packed).
std::vector<std::uint8_t> halveImage(const std::uint8_t* pixels, int width, int height, int channels, int& outWidth,
                                     int& outHeight);

// Uploads levels 1 and on of the bound GL_TEXTURE_2D whose level 0 is `pixels` (GL_RGBA8 for 4
// channels, GL_R8 for 1), down to 1 x 1.
void uploadMipLevels(const std::uint8_t* pixels, int width, int height, int channels);

}  // namespace dh
