#include "engine/render/sky_pass.h"

#include <glm/gtc/type_ptr.hpp>

namespace dh {

namespace {

// One triangle that covers the screen, made from the vertex index.
const char* kVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunSize;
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
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float h = dir.y;
    vec3 c;
    if (h >= 0.0)
        c = mix(uHorizon, uZenith, pow(h, 1.0 / max(uSharpness, 0.01)));
    else
        c = mix(uHorizon, uGround, clamp(-h * uSharpness * 4.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDirection), 0.0);
    c += uSunColor * (pow(s, 8.0) * 0.12 + pow(s, 180.0) * 0.35);
    float disc = smoothstep(cos(uSunSize * 1.25), cos(uSunSize), dot(dir, uSunDirection));
    if (h > 0.0 && uCloudCover > 0.0) {
        float n = fbm(dir.xz / (h + 0.12) * 1.4);
        float cover = smoothstep(1.0 - uCloudCover, 1.0 - uCloudCover + 0.3, n) * smoothstep(0.0, 0.12, h);
        vec3 cloud = uCloudColor * (0.8 + 0.2 * n);
        c = mix(c, cloud, cover * 0.9);
        disc *= 1.0 - cover;
    }
    c = mix(c, uSunColor, disc);
    outColor = vec4(c, 1.0);
}
)";

}  // namespace

SkyPass::SkyPass() : program_("sky", kVertex, kFragment) {
    GlProgram& p = program_;
    u_ = {p.uniform("uInverseViewProjection"), p.uniform("uCameraPosition"), p.uniform("uZenith"),
          p.uniform("uHorizon"),               p.uniform("uGround"),         p.uniform("uSunDirection"),
          p.uniform("uSunColor"),              p.uniform("uSunSize"),        p.uniform("uCloudColor"),
          p.uniform("uCloudCover"),            p.uniform("uSharpness")};
    glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() { glDeleteVertexArrays(1, &vao_); }

void SkyPass::draw(const SceneView& view) {
    if (!view.sky) return;
    const SkyMaterial& s = *view.sky;
    const Mat4 inverse = glm::inverse(view.viewProjection);
    const Vec3 toSun = -view.lightDirection;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.use();
    glUniformMatrix4fv(u_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(u_.zenith, 1, glm::value_ptr(s.zenith));
    glUniform3fv(u_.horizon, 1, glm::value_ptr(s.horizon));
    glUniform3fv(u_.ground, 1, glm::value_ptr(s.ground));
    glUniform3fv(u_.sunDirection, 1, glm::value_ptr(toSun));
    glUniform3fv(u_.sunColor, 1, glm::value_ptr(s.sunColor));
    glUniform1f(u_.sunSize, s.sunSize);
    glUniform3fv(u_.cloudColor, 1, glm::value_ptr(s.cloudColor));
    glUniform1f(u_.cloudCover, s.cloudCover);
    glUniform1f(u_.sharpness, s.horizonSharpness);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace dh
