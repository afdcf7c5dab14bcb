#include "engine/render/sky_pass.h"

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

// The screen's sky triangle, carrying the view ray toward each corner.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's colour by direction, drawn once per sky into a cube map: rgb the sky without the sun's
// disc, alpha how much of the disc shows through the clouds there. `vNdc` spans a cube face.
const char* kBakeFragment = R"(#version 300 es
precision highp float;
uniform vec3 uFaceForward;
uniform vec3 uFaceRight;
uniform vec3 uFaceUp;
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
    vec3 dir = normalize(uFaceForward + vNdc.x * uFaceRight + vNdc.y * uFaceUp);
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

// The screen's sky: the baked colour toward each pixel, and the sun's disc sharp on top.
const char* kFragment = R"(#version 300 es
precision highp float;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform samplerCube uSky;
in vec3 vRay;
out vec4 outColor;

void main() {
    vec3 dir = normalize(vRay);
    vec4 sky = texture(uSky, dir);
    float disc = smoothstep(cos(uSunSize * 1.25), cos(uSunSize), dot(dir, uSunDirection)) * sky.a;
    outColor = vec4(mix(sky.rgb, uSunColor, disc), 1.0);
}
)";

// A face's centre, and the directions its texture s and t run along (the cube map layout of
// OpenGL ES: +X, -X, +Y, -Y, +Z, -Z).
struct Face {
    Vec3 forward, right, up;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

}  // namespace

SkyPass::SkyPass() : program_("sky", kSkyVertex, kFragment), bake_("sky bake", kVertex, kBakeFragment) {
    GlProgram& p = program_;
    u_ = {p.uniform("uInverseViewProjection"), p.uniform("uCameraPosition"), p.uniform("uSunDirection"),
          p.uniform("uSunColor"), p.uniform("uSunSize"), p.uniform("uSky")};
    GlProgram& b = bake_;
    b_ = {b.uniform("uFaceForward"), b.uniform("uFaceRight"), b.uniform("uFaceUp"),
          b.uniform("uZenith"),      b.uniform("uHorizon"),   b.uniform("uGround"),
          b.uniform("uSunDirection"), b.uniform("uSunColor"), b.uniform("uCloudColor"),
          b.uniform("uCloudCover"),  b.uniform("uSharpness")};
    glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() {
    glDeleteVertexArrays(1, &vao_);
    if (cube_) glDeleteTextures(1, &cube_);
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
    if (!cube_) {
        glGenTextures(1, &cube_);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
        glTexStorage2D(GL_TEXTURE_CUBE_MAP, 1, GL_RGBA8, kCubeSize, kCubeSize);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kCubeSize, kCubeSize);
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
    glBindVertexArray(vao_);
    for (int f = 0; f < 6; ++f) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, cube_, 0);
        glUniform3fv(b_.faceForward, 1, glm::value_ptr(kFaces[f].forward));
        glUniform3fv(b_.faceRight, 1, glm::value_ptr(kFaces[f].right));
        glUniform3fv(b_.faceUp, 1, glm::value_ptr(kFaces[f].up));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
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
    const Mat4 inverse = glm::inverse(view.viewProjection);
    // Behind everything drawn so far: the far plane passes only where the depth is still clear.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.use();
    glUniformMatrix4fv(u_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(u_.sunDirection, 1, glm::value_ptr(toSun));
    glUniform3fv(u_.sunColor, 1, glm::value_ptr(s.sunColor));
    glUniform1f(u_.sunSize, s.sunSize);
    glUniform1i(u_.sky, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDepthMask(GL_TRUE);
}

}  // namespace dh
