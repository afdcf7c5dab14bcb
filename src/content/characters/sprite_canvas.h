// A picture drawn in code: shapes filled one over the other with anti-aliased edges, then handed
// out as a sprite. Pixel (i, j) covers [i, i + 1) x [j, j + 1), row 0 at the bottom as sprites
// keep it. Colours are RGBA 0..1, not premultiplied.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/characters/sprite_shape.h"
#include "engine/assets/sprite.h"

namespace dh {

class SpriteCanvas {
public:
    using Paint = std::function<Vec4(Vec2)>;

    SpriteCanvas(int width, int height);

    // A run without a display draws no picture: with painting off (set once at start-up) a
    // canvas keeps only its size, and finish() hands out sprites without pixels.
    static void setPainting(bool on);
    // While one lives, canvases on this thread keep only their size, as with painting off.
    class SizesOnly {
    public:
        SizesOnly();
        ~SizesOnly();
        SizesOnly(const SizesOnly&) = delete;
        SizesOnly& operator=(const SizesOnly&) = delete;
    };

    // Paints over what is there; the colour's alpha scales the shape's coverage.
    void fill(const SpriteShape& shape, const Vec4& color);
    void fill(const SpriteShape& shape, const Paint& paint);
    // Paints a picture of the canvas's size, premultiplied RGBA in the canvas's pixel order, over
    // what is there (pictures made some other way, such as rendered models).
    void over(const std::vector<Vec4>& layer);
    // Keeps only what lies inside `shape` (its edge anti-aliased): the picture's outline.
    void mask(const SpriteShape& shape);
    // Colour given to fully clear pixels, so filtering at the picture's edge blends towards it
    // and not towards black.
    void setMatte(const Vec3& color) { matte_ = color; }

    SpriteRef finish(std::string name) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    template <typename PaintFn>
    void paintShape(const SpriteShape& shape, PaintFn paint);

    int width_;
    int height_;
    std::vector<Vec4> pixels_;  // premultiplied while drawing
    Vec3 matte_{0.0f};
};

// The sprite `make` paints, painted only when a renderer first uploads it: `make` runs once with
// only sizes kept to learn its name and size. For small pictures a scene makes in numbers and may
// never show (a set of icons); `make` must paint with canvases alone.
SpriteRef paintedWhenDrawn(const std::function<SpriteRef()>& make);

}  // namespace dh
