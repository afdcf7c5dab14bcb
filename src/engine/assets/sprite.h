// A 2D picture for UI images: RGBA8 pixels, rows bottom-up. Shared, and its picture never changes
// once made; a sprite that can paint itself again may let its pixels go while a renderer holds
// them on the GPU, and readers then ask for them through pixels().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dh {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    // width * height * 4, or empty for a plain white rectangle (or let go, see repaint).
    mutable std::vector<std::uint8_t> rgba;
    // Paints the same pixels again. With it, a renderer lets the pixels go once they are on the
    // GPU (in a game it is their only reader); pixels() paints them anew for a later reader.
    std::function<std::vector<std::uint8_t>()> repaint;

    // The pixels, painted again first when they were let go. Not for several threads at once.
    const std::vector<std::uint8_t>& pixels() const {
        if (rgba.empty() && repaint) rgba = repaint();
        return rgba;
    }
    // Frees the pixels when they can be painted again; otherwise keeps them.
    void letGoOfPixels() const {
        if (repaint) std::vector<std::uint8_t>().swap(rgba);
    }
};

using SpriteRef = std::shared_ptr<const Sprite>;

// The sprite `make` gives, able to paint itself again with `make`: once a renderer has it on the
// GPU it lets the pixels go. The first painting is kept until then, so a sprite is not painted
// twice on its way to the screen (a page opening would wait for it). `make` must give the same
// picture each call, on the CPU alone.
SpriteRef repaintable(std::function<SpriteRef()> make);
// A sprite of that name and size that `make` paints when its pixels are first asked for (its
// upload), for pictures small enough that the frame which first shows them does not feel it.
SpriteRef paintedWhenAsked(std::string name, int width, int height, std::function<SpriteRef()> make);

}  // namespace dh
