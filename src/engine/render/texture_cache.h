// GPU textures for sprites (UI pictures, material textures), made on first use and kept while
// the sprite lives; keyed like GpuMeshCache. A sprite without pixels, or none, is plain white. A
// sprite that can paint itself again lets its pixels go once uploaded (Sprite::repaint).
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/assets/sprite.h"

namespace dh {

class TextureCache {
public:
    // `anisotropy`: the most texels a sample may blend along a slanted view (the road ahead stays
    // sharp instead of smearing); 1 = off, lowered to what the GPU offers. `blendMipLevels`: each
    // sample blends the two nearest mipmap levels (trilinear); without, it reads the nearer one
    // only, half the texel reads, which a software rasterizer pays per pixel.
    explicit TextureCache(float anisotropy = 1.0f, bool blendMipLevels = true);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // Mipmapped, linear, repeating.
    GLuint get(const SpriteRef& sprite);
    GLuint white() const { return white_; }
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Sprite> source;
        GLuint texture = 0;
    };
    std::unordered_map<const Sprite*, Entry> entries_;
    GLuint white_ = 0;
    float anisotropy_ = 1.0f;
    bool blendMipLevels_ = true;
};

}  // namespace dh
