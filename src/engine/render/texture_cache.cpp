/*
 * Uploads a sprite's pixels the first time get() is asked for it and answers later calls from a
 * map keyed by the sprite's address. The map holds weak pointers, so it keeps no sprite alive; a
 * dead sprite's texture stays until sweep() or until its address is used again. Construction,
 * destruction, get() and sweep() can all call GL, so they need the context current.
 */
#include "engine/render/texture_cache.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/mip_chain.h"

namespace dh {

namespace {

GLuint upload(int width, int height, const std::uint8_t* rgba, float anisotropy, bool blendMipLevels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Sprite rows are bottom-up, which is the order GL expects.
    uploadMipmapped(rgba, width, height, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, blendMipLevels ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (anisotropy > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    return t;
}

}  // namespace

TextureCache::TextureCache(float anisotropy, bool blendMipLevels) : blendMipLevels_(blendMipLevels) {
    // Without the extension the level stays 1 and upload() leaves the parameter alone. Asking for
    // 16 where the GPU offers 8 gives 8.
    if (anisotropy > 1.0f && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        anisotropy_ = std::min(anisotropy, static_cast<float>(most));
    }
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = upload(1, 1, white, 1.0f, true);
}

TextureCache::~TextureCache() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.texture);
    glDeleteTextures(1, &white_);
}

GLuint TextureCache::get(const SpriteRef& sprite) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0) return white_;
    auto it = entries_.find(sprite.get());
    if (it != entries_.end()) {
        // A new sprite can get the address of a dead one. The weak pointer then no longer locks to
        // this sprite, and the stale texture is replaced.
        if (it->second.source.lock() == sprite) return it->second.texture;
        glDeleteTextures(1, &it->second.texture);
        entries_.erase(it);
    }
    const std::vector<std::uint8_t>& pixels = sprite->pixels();
    // Four bytes a texel: a 2x2 sprite needs 16, or the upload would read past the end. White is
    // not cached for it, so a later call tries again.
    if (pixels.size() < static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height) * 4) return white_;
    Entry e{sprite, upload(sprite->width, sprite->height, pixels.data(), anisotropy_, blendMipLevels_)};
    entries_.emplace(sprite.get(), e);
    // The GPU's copy is the one drawn from now on.
    sprite->letGoOfPixels();
    return e.texture;
}

void TextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace dh
