/*
 * Rasterises distance shapes into a float pixel buffer and converts the result to a byte sprite.
 * Both fills and the mask go through paintShape, which finds the touched pixels and their coverage
 * and leaves the blending to its callback. Colours stay premultiplied until finish() divides the
 * alpha out again. An empty buffer marks a canvas that keeps only its size, and the drawing calls
 * then do nothing.
 */
#include "content/characters/sprite_canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace dh {
namespace {

// Adding a half before the cut rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Pixels are visited in square blocks. A shape's distance changes by at most one pixel per pixel,
// so one sample at a block's middle tells when the whole block is inside or outside.
constexpr int kBlock = 8;
const float kBlockReach = std::sqrt(2.0f) * 0.5f * (kBlock - 1) + 0.5f;  // middle to a corner pixel, plus the edge ramp

// A pixel centred exactly on the edge gets 0.5; the ramp ends half a pixel to either side.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

bool painting = true;
// A counter rather than a flag, so nested guards work: painting resumes only when the outermost
// one is gone. It is per thread, while the switch above is shared by all threads.
thread_local int sizesOnly = 0;

}  // namespace

void SpriteCanvas::setPainting(bool on) { painting = on; }

SpriteCanvas::SizesOnly::SizesOnly() { ++sizesOnly; }
SpriteCanvas::SizesOnly::~SizesOnly() { --sizesOnly; }

// The choice to paint is made here, once; a later switch does not affect a canvas that already
// exists. The buffer's size uses the clamped width_ and height_, so those members must stay
// declared before pixels_.
SpriteCanvas::SpriteCanvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(painting && sizesOnly == 0 ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) : 0,
              Vec4(0.0f)) {}

// paint(pixel, centre, coverage) for every pixel the shape touches.
template <typename PaintFn>
void SpriteCanvas::paintShape(const SpriteShape& shape, PaintFn paint) {
    if (pixels_.empty()) return;  // not painting
    // One pixel of margin leaves room for the soft edge. Clipping to the canvas also tames the
    // huge bounds of half planes, and a shape wholly outside gives an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.min.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.min.y)) - 1);
    const int x1 = std::min(width_, static_cast<int>(std::ceil(shape.max.x)) + 1);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(shape.max.y)) + 1);
    for (int by = y0; by < y1; by += kBlock) {
        for (int bx = x0; bx < x1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, x1);
            const int ey = std::min(by + kBlock, y1);
            // Taken from the clipped block, since blocks at the right and top borders can be
            // smaller than kBlock.
            const Vec2 middle(0.5f * static_cast<float>(bx + ex), 0.5f * static_cast<float>(by + ey));
            const float d = shape.distance(middle);
            if (d > kBlockReach) continue;
            const bool solid = d < -kBlockReach;
            for (int y = by; y < ey; ++y) {
                for (int x = bx; x < ex; ++x) {
                    const Vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    const float c = solid ? 1.0f : coverage(shape.distance(centre));
                    if (c <= 0.0f) continue;
                    paint(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)],
                          centre, c);
                }
            }
        }
    }
}

void SpriteCanvas::fill(const SpriteShape& shape, const Vec4& color) {
    const float alpha = std::clamp(color.w, 0.0f, 1.0f);
    const Vec3 rgb(color);
    paintShape(shape, [alpha, rgb](Vec4& dst, Vec2, float c) {
        const float a = alpha * c;
        // Half-covered opaque white over a clear pixel stores 0.5 in all four channels; what was
        // there keeps the share 1 - a.
        dst = Vec4(rgb * a, a) + dst * (1.0f - a);
    });
}

void SpriteCanvas::fill(const SpriteShape& shape, const Paint& paint) {
    paintShape(shape, [&paint](Vec4& dst, Vec2 at, float c) {
        const Vec4 color = paint(at);
        const float a = std::clamp(color.w, 0.0f, 1.0f) * c;
        dst = Vec4(Vec3(color) * a, a) + dst * (1.0f - a);
    });
}

void SpriteCanvas::over(const std::vector<Vec4>& layer) {
    // A layer of another size is ignored, which also covers a canvas without pixels.
    if (layer.size() != pixels_.size()) return;
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = layer[i] + pixels_[i] * (1.0f - layer[i].w);
}

void SpriteCanvas::mask(const SpriteShape& shape) {
    // Starts at zero because paintShape skips pixels outside the shape; those must end up cleared,
    // not left as they were.
    std::vector<float> keep(pixels_.size(), 0.0f);
    // The callback gets no index, so it is recovered from the pixel's address within the buffer.
    paintShape(shape, [&](Vec4& dst, Vec2, float c) { keep[static_cast<std::size_t>(&dst - pixels_.data())] = c; });
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] *= keep[i];
}

SpriteRef SpriteCanvas::finish(std::string name) const {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->width = width_;
    sprite->height = height_;
    // Stays empty for a sizes-only canvas, although width and height are still filled in.
    sprite->rgba.resize(pixels_.size() * 4);
    std::uint8_t* out = sprite->rgba.data();
    for (const Vec4& p : pixels_) {
        // Undoes the premultiplying: a stored 0.3 at alpha 0.5 comes out as 0.6. Clear pixels have
        // no colour to recover and would divide by zero.
        const Vec3 rgb = p.w > 0.0f ? Vec3(p) / p.w : matte_;
        *out++ = toByte(rgb.x);
        *out++ = toByte(rgb.y);
        *out++ = toByte(rgb.z);
        *out++ = toByte(p.w);
    }
    return sprite;
}

SpriteRef paintedWhenDrawn(const std::function<SpriteRef()>& make) {
    SpriteRef measured;
    {
        // The inner block ends the guard right after measuring, so canvases made later on this
        // thread can paint again.
        const SpriteCanvas::SizesOnly sizes;
        measured = make();
    }
    // Without painting (no display) there is nothing to paint later either.
    if (!measured || !painting) return measured;
    return paintedWhenAsked(measured->name, measured->width, measured->height, make);
}

}  // namespace dh
