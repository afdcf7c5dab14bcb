/*
 * Collects textured quads on the CPU and draws each run that shares a texture and kind with one
 * call. Calls go begin(), any number of quad(), then end(); without end() the last run stays
 * undrawn and the next begin() drops it. flush() sets a uniform on whatever program is current, so
 * no other program may be bound in between.
 */
#include "engine/render/quad_batch.h"

#include <cstddef>
#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

namespace dh {

namespace {

// 4096 quads have 16384 vertices, so the highest index is 16383.
constexpr size_t kMaxQuads = 4096;  // per draw call; 16-bit indices

const char* kVertex = R"(#version 300 es
uniform mat4 uMatrix;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// With uCoverage at 1 the texture's red channel scales only the alpha and the colour comes from
// the vertex; otherwise the texel multiplies the whole colour.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform int uCoverage;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    outColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace

QuadBatch::QuadBatch() : program_("quads", kVertex, kFragment) {
    uMatrix_ = program_.uniform("uMatrix");
    uTexture_ = program_.uniform("uTexture");
    uCoverage_ = program_.uniform("uCoverage");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    std::vector<std::uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        const auto b = static_cast<std::uint16_t>(q * 4);
        // Two triangles sharing the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6, 4, 6,
        // 7.
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(b + i));
    }
    // The vertex array records this binding, so it must be bound here and flush() need not bind
    // the indices again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

void QuadBatch::begin(const Mat4& toClip) {
    vertices_.clear();
    texture_ = 0;
    program_.use();
    glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, glm::value_ptr(toClip));
    glUniform1i(uTexture_, 0);
}

void QuadBatch::quad(const Vec3 c[4], const Vec2& uvMin, const Vec2& uvMax, const Vec4& tint, GLuint texture,
                     TextureKind kind) {
    if (tint.w <= 0.0f) return;
    // Drawn before the new quad is stored, since the waiting ones need the old texture and kind,
    // and the index buffer covers no more than kMaxQuads.
    if (!vertices_.empty() && (texture != texture_ || kind != kind_ || vertices_.size() >= kMaxQuads * 4)) flush();
    texture_ = texture;
    kind_ = kind;
    // Corners must come in order around the rim, starting at the one that takes uvMin.
    vertices_.push_back({c[0], uvMin, tint});
    vertices_.push_back({c[1], {uvMax.x, uvMin.y}, tint});
    vertices_.push_back({c[2], uvMax, tint});
    vertices_.push_back({c[3], {uvMin.x, uvMax.y}, tint});
}

void QuadBatch::end() { flush(); }

void QuadBatch::flush() {
    if (vertices_.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(uCoverage_, kind_ == TextureKind::Coverage ? 1 : 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replaces the buffer's whole storage, so a driver need not wait for an earlier draw that
    // still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Each 4 vertices take 6 indices: 3 quads are 12 vertices and 18 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    vertices_.clear();
    ++drawCalls_;
}

}  // namespace dh
