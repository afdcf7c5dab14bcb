#include "engine/render/mesh_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/game_object.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/world.h"

namespace dh {

namespace {

const char* kVertex = R"(#version 300 es
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * w;
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec2 uUvScale;
uniform int uLit;
uniform vec3 uEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCameraPosition;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 outColor;
void main() {
    vec4 base = uColor * texture(uTexture, vUv * uUvScale);
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        c = c * (ambient + uLightColor * diffuse) + uEmission;
        if (uFog.y > uFog.x) {
            float f = clamp((distance(vWorld, uCameraPosition) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
            c = mix(c, uFogColor, f);
        }
    } else {
        c += uEmission;
    }
    outColor = vec4(c, base.a);
}
)";

float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

MeshPass::MeshPass() : program_("mesh", kVertex, kFragment) {
    GlProgram& p = program_;
    u_ = {p.uniform("uViewProjection"), p.uniform("uModel"),        p.uniform("uNormalMatrix"),
          p.uniform("uColor"),          p.uniform("uTexture"),      p.uniform("uUvScale"),
          p.uniform("uLit"),            p.uniform("uEmission"),     p.uniform("uLightDirection"),
          p.uniform("uLightColor"),     p.uniform("uAmbientSky"),   p.uniform("uAmbientGround"),
          p.uniform("uFogColor"),       p.uniform("uFog"),          p.uniform("uCameraPosition")};
}

MeshPassStats MeshPass::draw(const World& world, const SceneView& view, GpuMeshCache& meshes, TextureCache& textures,
                             const std::function<void()>& betweenOpaqueAndBlended) {
    MeshPassStats stats;
    opaque_.clear();
    blended_.clear();
    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        bool haveMatrix = false;
        Mat4 model(1.0f);
        for (const auto& c : o.components()) {
            const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
            if (!r || !r->visible() || r->mesh->indices.empty()) continue;
            if (!haveMatrix) model = o.transform().localToWorldMatrix(), haveMatrix = true;
            if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) return;  // scaled to nothing
            const Vec3 localCentre = (r->mesh->boundsMin + r->mesh->boundsMax) * 0.5f;
            const Vec3 centre = Vec3(model * Vec4(localCentre, 1.0f));
            const float radius = glm::length(r->mesh->boundsMax - localCentre) * maxScale(model);
            if (!view.sphereVisible(centre, radius)) {
                ++stats.culled;
                continue;
            }
            const float depth = glm::dot(centre - view.cameraPosition, view.cameraForward);
            (r->material->blend == BlendMode::Opaque ? opaque_ : blended_).push_back(Item{r, model, depth});
        }
    });
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.renderer->material != b.renderer->material) return a.renderer->material < b.renderer->material;
        return a.renderer->mesh < b.renderer->mesh;
    });
    std::stable_sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    program_.use();
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u_.lightDirection, 1, glm::value_ptr(view.lightDirection));
    glUniform3fv(u_.lightColor, 1, glm::value_ptr(view.lightColor));
    glUniform3fv(u_.ambientSky, 1, glm::value_ptr(view.ambientSky));
    glUniform3fv(u_.ambientGround, 1, glm::value_ptr(view.ambientGround));
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(view.fogColor));
    glUniform2f(u_.fog, view.fogStart, view.fogEnd);
    glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform1i(u_.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    // Our triangles wind clockwise seen from the front (left-handed frame).
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const Material* bound = nullptr;
    for (const Item& item : opaque_) drawItem(item, meshes, textures, bound, stats);
    if (betweenOpaqueAndBlended) {
        betweenOpaqueAndBlended();
        program_.use();
        glActiveTexture(GL_TEXTURE0);
        glFrontFace(GL_CW);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    bound = nullptr;  // the blend function goes with the material: set it again
    for (const Item& item : blended_) drawItem(item, meshes, textures, bound, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    return stats;
}

void MeshPass::drawItem(const Item& item, GpuMeshCache& meshes, TextureCache& textures, const Material*& bound,
                        MeshPassStats& stats) {
    const GpuMesh* gpu = meshes.get(item.renderer->mesh);
    if (!gpu) return;
    const Material& m = *item.renderer->material;
    if (&m != bound) {
        bound = &m;
        glUniform4fv(u_.color, 1, glm::value_ptr(m.color));
        glUniform2fv(u_.uvScale, 1, glm::value_ptr(m.textureScale));
        glUniform1i(u_.lit, m.lit ? 1 : 0);
        glUniform3fv(u_.emission, 1, glm::value_ptr(m.emission));
        glBindTexture(GL_TEXTURE_2D, textures.get(m.texture));
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        if (m.blend == BlendMode::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawn;
    stats.triangles += gpu->indexCount / 3;
}

}  // namespace dh
