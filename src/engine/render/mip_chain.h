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

// Gives the bound GL_TEXTURE_2D its whole chain, level 0 `pixels` down to 1 x 1 (GL_RGBA8 for 4
// channels, GL_R8 for 1), in storage made once: a driver that keeps textures in the process's
// memory (a software rasterizer) would otherwise hold level 0 alone and then the chain again.
void uploadMipmapped(const std::uint8_t* pixels, int width, int height, int channels);

}  // namespace dh
