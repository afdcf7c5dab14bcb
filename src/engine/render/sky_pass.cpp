#include "engine/render/sky_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace dh {

namespace {

// One triangle that covers the screen, made from the vertex index, at the far plane (depth 1).
const char* kVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky dome around the camera, pushed onto the far plane (depth 1), with the baked texture's
// coordinates at each vertex.
const char* kDomeVertex = R"(#version 300 es
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = (uViewProjection * vec4(uCameraPosition + aDirection * 10.0, 1.0)).xyww;
}
)";

const char* kDomeFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uSky;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = vec4(texture(uSky, vUv).rgb, 1.0); }
)";

// The sun's disc, sharp, over the dome: a square around the sun's direction at the far plane, made
// from the vertex index, blended by how much of the disc shows there.
const char* kSunVertex = R"(#version 300 es
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunRight;  // both as long as the square's half side at distance 1
uniform vec3 uSunUp;
out vec3 vDirection;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vDirection = uSunDirection + corner.x * uSunRight + corner.y * uSunUp;
    gl_Position = (uViewProjection * vec4(uCameraPosition + vDirection * 10.0, 1.0)).xyww;
}
)";

// The sky's colour by direction, drawn once per sky into a texture around the horizon (u the
// heading, v the height from straight down to straight up): rgb the sky without the sun's disc,
// alpha how much of the disc shows through the clouds there. `vNdc` spans the texture.
const char* kBakeFragment = R"(#version 300 es
precision highp float;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uCloudColor;
uniform float uCloudCover;
uniform float uSharpness;
in vec2 vNdc;
out vec4 outColor;

const float kPi = 3.14159265;
vec3 skyDirection(vec2 uv) {
    float heading = uv.x * 2.0 * kPi, height = (uv.y - 0.5) * kPi;
    return vec3(cos(height) * sin(heading), sin(height), cos(height) * cos(heading));
}
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float bottom = mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x);
    float top = mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x);
    return mix(bottom, top, f.y);
}
float fbm(vec2 p) {
    float v = 0.0;
    float a = 0.5;
    for (int i = 0; i < 5; ++i) {
        v += a * noise(p);
        p = p * 2.03 + vec2(17.0, 9.0);
        a *= 0.5;
    }
    return v;
}

void main() {
    vec3 dir = skyDirection(vNdc * 0.5 + 0.5);
    float h = dir.y;
    vec3 c;
    if (h >= 0.0)
        c = mix(uHorizon, uZenith, pow(h, 1.0 / max(uSharpness, 0.01)));
    else
        c = mix(uHorizon, uGround, clamp(-h * uSharpness * 4.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDirection), 0.0);
    c += uSunColor * (pow(s, 8.0) * 0.12 + pow(s, 180.0) * 0.35);
    float clear = 1.0;
    if (h > 0.0 && uCloudCover > 0.0) {
        float n = fbm(dir.xz / (h + 0.12) * 1.4);
        float cover = smoothstep(1.0 - uCloudCover, 1.0 - uCloudCover + 0.3, n) * smoothstep(0.0, 0.12, h);
        vec3 cloud = uCloudColor * (0.8 + 0.2 * n);
        c = mix(c, cloud, cover * 0.9);
        clear = 1.0 - cover;
    }
    outColor = vec4(c, clear);
}
)";

const char* kSunFragment = R"(#version 300 es
precision highp float;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec2 uSunEdge;  // cosines of the angles where the disc's edge starts and ends
uniform sampler2D uSky;
in vec3 vDirection;
out vec4 outColor;
const float kPi = 3.14159265;
void main() {
    vec3 dir = normalize(vDirection);
    vec2 uv = vec2(atan(dir.x, dir.z) / (2.0 * kPi), asin(clamp(dir.y, -1.0, 1.0)) / kPi + 0.5);
    float disc = smoothstep(uSunEdge.x, uSunEdge.y, dot(dir, uSunDirection)) * texture(uSky, uv).a;
    outColor = vec4(uSunColor, disc);
}
)";

// The dome's columns around and rows from straight down to straight up, as the bake lays out the
// texture; fine enough that the texture's coordinates between vertices stay within a texel.
constexpr int kColumns = 32, kRows = 16;
constexpr float kPi = 3.14159265f;
// Below the horizon, where a floor's far edge usually lies, extra rings a few degrees apart, so
// that little of what the floor hides is drawn (SkyPass::draw starts at the ring under its edge).
constexpr float kNearHorizonDegrees[] = {-8.0f, -5.0f, -3.0f, -2.0f, -1.0f, -0.5f};

// Heights of the dome's rings from straight down to straight up, radians.
std::vector<float> ringHeights() {
    std::vector<float> rings;
    for (int row = 0; row <= kRows; ++row) rings.push_back((static_cast<float>(row) / kRows - 0.5f) * kPi);
    for (float d : kNearHorizonDegrees) rings.push_back(glm::radians(d));
    std::sort(rings.begin(), rings.end());
    return rings;
}

}  // namespace

SkyPass::SkyPass()
    : dome_("sky", kDomeVertex, kDomeFragment),
      sun_("sun", kSunVertex, kSunFragment),
      bake_("sky bake", kVertex, kBakeFragment) {
    u_ = {dome_.uniform("uViewProjection"), dome_.uniform("uCameraPosition"), dome_.uniform("uSky")};
    GlProgram& p = sun_;
    sunU_ = {p.uniform("uViewProjection"), p.uniform("uCameraPosition"), p.uniform("uSunDirection"),
             p.uniform("uSunRight"),       p.uniform("uSunUp"),          p.uniform("uSunColor"),
             p.uniform("uSunEdge"),        p.uniform("uSky")};
    GlProgram& b = bake_;
    b_ = {b.uniform("uZenith"),    b.uniform("uHorizon"),    b.uniform("uGround"),     b.uniform("uSunDirection"),
          b.uniform("uSunColor"),  b.uniform("uCloudColor"), b.uniform("uCloudCover"), b.uniform("uSharpness")};
    glGenVertexArrays(1, &bakeVao_);

    // The dome: a column of vertices per heading step (the last at the first's heading, at u = 1,
    // so the texture repeats across the seam), a row per height step.
    struct DomeVertex {
        Vec3 direction;
        Vec2 uv;
    };
    std::vector<DomeVertex> vertices;
    rings_ = ringHeights();
    const int rows = static_cast<int>(rings_.size()) - 1;
    for (float height : rings_)
        for (int column = 0; column <= kColumns; ++column) {
            const Vec2 uv{static_cast<float>(column) / kColumns, height / kPi + 0.5f};
            const float heading = uv.x * 2.0f * kPi;
            vertices.push_back({Vec3(std::cos(height) * std::sin(heading), std::sin(height),
                                     std::cos(height) * std::cos(heading)),
                                uv});
        }
    std::vector<std::uint16_t> indices;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const auto at = [](int r, int c) { return static_cast<std::uint16_t>(r * (kColumns + 1) + c); };
            for (std::uint16_t i : {at(row, column), at(row + 1, column), at(row + 1, column + 1), at(row, column),
                                    at(row + 1, column + 1), at(row, column + 1)})
                indices.push_back(i);
        }
    domeIndexCount_ = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &domeVao_);
    glGenBuffers(1, &domeVbo_);
    glGenBuffers(1, &domeIbo_);
    glBindVertexArray(domeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DomeVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DomeVertex),
                          reinterpret_cast<void*>(offsetof(DomeVertex, direction)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DomeVertex), reinterpret_cast<void*>(offsetof(DomeVertex, uv)));
    glBindVertexArray(0);
}

SkyPass::~SkyPass() {
    glDeleteVertexArrays(1, &bakeVao_);
    glDeleteVertexArrays(1, &domeVao_);
    glDeleteBuffers(1, &domeVbo_);
    glDeleteBuffers(1, &domeIbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

bool SkyPass::Baked::matches(const SkyMaterial& s, const Vec3& toSun) const {
    return valid && s.zenith == sky.zenith && s.horizon == sky.horizon && s.ground == sky.ground &&
           s.sunColor == sky.sunColor && s.cloudColor == sky.cloudColor && s.cloudCover == sky.cloudCover &&
           s.horizonSharpness == sky.horizonSharpness && toSun == sun;
}

void SkyPass::bake(const SkyMaterial& s, const Vec3& toSun) {
    GLint framebuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kTextureWidth, kTextureHeight);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kTextureWidth, kTextureHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    bake_.use();
    glUniform3fv(b_.zenith, 1, glm::value_ptr(s.zenith));
    glUniform3fv(b_.horizon, 1, glm::value_ptr(s.horizon));
    glUniform3fv(b_.ground, 1, glm::value_ptr(s.ground));
    glUniform3fv(b_.sunDirection, 1, glm::value_ptr(toSun));
    glUniform3fv(b_.sunColor, 1, glm::value_ptr(s.sunColor));
    glUniform3fv(b_.cloudColor, 1, glm::value_ptr(s.cloudColor));
    glUniform1f(b_.cloudCover, s.cloudCover);
    glUniform1f(b_.sharpness, s.horizonSharpness);
    glBindVertexArray(bakeVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    baked_ = Baked{true, s, toSun};
}

void SkyPass::draw(const SceneView& view) {
    if (!view.sky) return;
    const SkyMaterial& s = *view.sky;
    const Vec3 toSun = -view.lightDirection;
    if (!baked_.matches(s, toSun)) bake(s, toSun);
    // Behind everything drawn so far: the far plane passes only where the depth is still clear.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    dome_.use();
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform1i(u_.sky, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(domeVao_);
    // Only the rows the floor leaves open: those below it would only be depth-tested away, which
    // on a software rasterizer costs about as much as half the sky. The margin covers the rows'
    // straight edges sagging below their corners' height (under 0.1 degrees at these columns).
    const float lowest = -view.skyBelowHorizon - glm::radians(0.1f);
    int firstRow = 0;
    while (firstRow + 2 < static_cast<int>(rings_.size()) && rings_[static_cast<std::size_t>(firstRow) + 1] <= lowest)
        ++firstRow;
    const int skipped = firstRow * kColumns * 6;
    glDrawElements(GL_TRIANGLES, domeIndexCount_ - skipped, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(skipped) * sizeof(std::uint16_t)));
    if (s.sunSize > 0.0f) {
        // The square reaches a little past the disc's soft edge, at 1.25 times its radius.
        const float reach = std::tan(std::min(s.sunSize * 1.25f * 1.1f, 1.2f));
        const Vec3 side = std::abs(toSun.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        const Vec3 right = glm::normalize(glm::cross(side, toSun)) * reach;
        const Vec3 up = glm::normalize(glm::cross(toSun, right)) * reach;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sun_.use();
        glUniformMatrix4fv(sunU_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        glUniform3fv(sunU_.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
        glUniform3fv(sunU_.sunDirection, 1, glm::value_ptr(toSun));
        glUniform3fv(sunU_.sunRight, 1, glm::value_ptr(right));
        glUniform3fv(sunU_.sunUp, 1, glm::value_ptr(up));
        glUniform3fv(sunU_.sunColor, 1, glm::value_ptr(s.sunColor));
        glUniform2f(sunU_.sunEdge, std::cos(s.sunSize * 1.25f), std::cos(s.sunSize));
        glUniform1i(sunU_.sky, 0);
        glBindVertexArray(bakeVao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

}  // namespace dh
