// Textured, tinted quads gathered and drawn in as few calls as the textures allow: the UI pass,
// the 3D labels and full-screen fills use it. Blending and depth state are the caller's.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "engine/math.h"
#include "engine/render/gl_program.h"

namespace dh {

class QuadBatch {
public:
    enum class TextureKind {
        Rgba,      // colour = tint * texel
        Coverage,  // one-channel glyph atlas: colour = tint with alpha * coverage
    };

    QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;
    ~QuadBatch();

    // `toClip` maps quad positions to clip space for the quads until end().
    void begin(const Mat4& toClip);
    // Corners counter-clockwise from the bottom-left; uv of the bottom-left and top-right corners.
    void quad(const Vec3 corners[4], const Vec2& uvMin, const Vec2& uvMax, const Vec4& tint, GLuint texture,
              TextureKind kind = TextureKind::Rgba);
    void end();

    int drawCalls() const { return drawCalls_; }
    void resetStats() { drawCalls_ = 0; }

private:
    struct QuadVertex {
        Vec3 position;
        Vec2 uv;
        Vec4 color;
    };
    void flush();

    GlProgram program_;
    GLint uMatrix_ = -1, uTexture_ = -1, uCoverage_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<QuadVertex> vertices_;
    GLuint texture_ = 0;
    TextureKind kind_ = TextureKind::Rgba;
    int drawCalls_ = 0;
};

}  // namespace dh
