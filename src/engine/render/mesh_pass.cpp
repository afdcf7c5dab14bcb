/*
 * Gathers what the view sees into an opaque and a blended list, orders them and turns them into GL
 * draws. Batches and single meshes alike go through program() and then bindMaterial() before their
 * geometry is issued. Those two skip work by remembering the bound program, the bound material and
 * the frame whose view values a program holds. That memory is right only while nothing else
 * changes GL state, so draw() resets it at its start and after the callback.
 */
#include "engine/render/mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/game_object.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/mesh_batches.h"
#include "engine/render/texture_cache.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/world.h"

namespace dh {

namespace {

// Light is worked out per vertex: our meshes are flat-shaded, so a face's vertices share its
// normal and the result is the same as per pixel, at a fraction of the cost in software GL.
// The material's colour and emission are folded in there too: the fragment program then reads
// per-frame uniforms only, so a software rasterizer keeps one fragment state from draw to draw
// instead of storing a new one at every material. Fog is worked out per vertex too, where the
// triangles are small beside the fog's distances (the distance is then near linear across each);
// a mesh with long triangles (the ground) has its fog per pixel.
const char* kVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform vec4 uColor;
uniform vec3 uEmission;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// rgb what the texel is multiplied by (the colour, lit), a the colour's alpha.
out vec4 vTint;
#ifdef TEXTURED
uniform vec2 uUvScale;
out vec2 vUv;
out vec3 vEmission;
#endif
#ifdef LIT
uniform mat3 uNormalMatrix;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#ifdef TWO_SIDED
out vec3 vBackTint;
#endif
vec3 lightFor(vec3 n) {
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    return mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColor * diffuse;
}
#endif
#ifdef FOG
uniform vec3 uCameraPosition;
#ifdef FOG_PER_PIXEL
out vec3 vFromCamera;
#else
uniform vec2 uFog;  // start, 1 / (end - start)
out float vFog;
#endif
#endif
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vec3 front = uColor.rgb;
#ifdef LIT
    vec3 n = normalize(uNormalMatrix * aNormal);
    front *= lightFor(n);
#ifdef TWO_SIDED
    vBackTint = uColor.rgb * lightFor(-n);
#endif
#endif
#ifdef TEXTURED
    vUv = aUv * uUvScale;
    vEmission = uEmission;
    vTint = vec4(front, uColor.a);
#else
    // Untextured: the colour is final here, emission included.
    vTint = vec4(front + uEmission, uColor.a);
#ifdef TWO_SIDED
    vBackTint += uEmission;
#endif
#endif
#ifdef FOG
#ifdef FOG_PER_PIXEL
    vFromCamera = w.xyz - uCameraPosition;
#else
    vFog = clamp((length(w.xyz - uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
#endif
#endif
    gl_Position = uViewProjection * w;
}
)";

// `uFog` is declared in whichever stage works out the fog, so the one location kept in Uniforms
// serves both variants. Emission is added after the texel is multiplied in, so a dark texture does
// not dim it.
const char* kFragment = R"(
precision highp float;
in vec4 vTint;
#ifdef TWO_SIDED
in vec3 vBackTint;
#endif
#ifdef TEXTURED
uniform sampler2D uTexture;
in vec2 vUv;
in vec3 vEmission;
#endif
#ifdef FOG
uniform vec3 uFogColor;
#ifdef FOG_PER_PIXEL
uniform vec2 uFog;  // start, 1 / (end - start)
in vec3 vFromCamera;
#else
in float vFog;
#endif
#endif
out vec4 outColor;
void main() {
#ifdef TWO_SIDED
    vec3 tint = gl_FrontFacing ? vTint.rgb : vBackTint;
#else
    vec3 tint = vTint.rgb;
#endif
#ifdef TEXTURED
    vec4 t = texture(uTexture, vUv);
    vec3 c = t.rgb * tint + vEmission;
    float a = t.a * vTint.a;
#else
    vec3 c = tint;
    float a = vTint.a;
#endif
#ifdef FOG
#ifdef FOG_PER_PIXEL
    c = mix(c, uFogColor, clamp((length(vFromCamera) - uFog.x) * uFog.y, 0.0, 1.0));
#else
    c = mix(c, uFogColor, vFog);
#endif
#endif
    outColor = vec4(c, a);
}
)";

// GLSL ES 3.00 wants #version first, so the defines go between it and the body. Both stages must
// be built with the same features, or the outputs of one would not match the inputs of the other.
std::string withFeatures(unsigned features, const char* body) {
    std::string s = "#version 300 es\n";
    if (features & MeshPass::kTextured) s += "#define TEXTURED\n";
    if (features & MeshPass::kLit) s += "#define LIT\n";
    if (features & MeshPass::kTwoSided) s += "#define TWO_SIDED\n";
    if (features & MeshPass::kFog) s += "#define FOG\n";
    if (features & MeshPass::kFogPerPixel) s += "#define FOG_PER_PIXEL\n";
    return s + body;
}

// The first three columns are the model's axes in the world, so their lengths are the scale along
// each; a scale of (1, 2, 3) gives 3.
float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

// Merged meshes are drawn with their fog from the corners (featuresOf without an edge length).
static_assert(MeshBatches::kMaxDiameter <= MeshPass::kLongestEdgeFoggedPerVertex);

// The two-sided bit needs lit, because the vertex program gives vBackTint its first value in the
// LIT block; unlit materials also get no fog. A lit, textured, one-sided mesh in fog with a 40 m
// edge gives 1 + 2 + 8 + 16 = 27, and 11 with the default edge of 0.
unsigned MeshPass::featuresOf(const Material& m, bool fog, float longestEdge) {
    unsigned f = 0;
    if (m.texture) f |= kTextured;
    if (m.lit) {
        f |= kLit;
        if (m.doubleSided) f |= kTwoSided;
        if (fog) f |= kFog;
        if (fog && longestEdge > kLongestEdgeFoggedPerVertex) f |= kFogPerPixel;
    }
    return f;
}

int MeshPass::programsCompiled() const {
    return static_cast<int>(std::count_if(programs_.begin(), programs_.end(), [](const auto& p) { return p != nullptr; }));
}

// Returns the program in use and holding this frame's view values. It reads view_, so it may be
// called only during draw(), and `features` must be below kFeatureCombinations, the size of
// programs_.
MeshPass::Program& MeshPass::program(unsigned features) {
    std::unique_ptr<Program>& slot = programs_[features];
    if (!slot) {
        slot = std::make_unique<Program>();
        const std::string name = "mesh " + std::to_string(features);
        slot->gl = GlProgram(name.c_str(), withFeatures(features, kVertex).c_str(),
                             withFeatures(features, kFragment).c_str());
        GlProgram& p = slot->gl;
        // The order must follow the declaration in Uniforms: the fields are all GLint, so two
        // swapped entries would still compile.
        slot->u = {p.uniform("uViewProjection"), p.uniform("uModel"),          p.uniform("uNormalMatrix"),
                   p.uniform("uColor"),          p.uniform("uTexture"),        p.uniform("uUvScale"),
                   p.uniform("uEmission"),       p.uniform("uLightDirection"), p.uniform("uLightColor"),
                   p.uniform("uAmbientSky"),     p.uniform("uAmbientGround"),  p.uniform("uFogColor"),
                   p.uniform("uFog"),            p.uniform("uCameraPosition")};
    }
    Program& p = *slot;
    if (bound_ != &p) {
        p.gl.use();
        bound_ = &p;
        // Uniform values belong to a program, so this one may still hold another material's
        // colour; forgetting the material makes bindMaterial() set it again.
        boundMaterial_ = nullptr;
    }
    if (p.frame != frame_) {
        // Unused uniforms are -1 in a program without the feature, and their sets do nothing.
        const SceneView& v = *view_;
        p.frame = frame_;
        glUniformMatrix4fv(p.u.viewProjection, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
        glUniform3fv(p.u.lightDirection, 1, glm::value_ptr(v.lightDirection));
        glUniform3fv(p.u.lightColor, 1, glm::value_ptr(v.lightColor));
        glUniform3fv(p.u.ambientSky, 1, glm::value_ptr(v.ambientSky));
        glUniform3fv(p.u.ambientGround, 1, glm::value_ptr(v.ambientGround));
        glUniform3fv(p.u.fogColor, 1, glm::value_ptr(v.fogColor));
        // With fog from 100 to 300 the second value is 0.005, so a point 200 away gets (200 - 100)
        // * 0.005 = 0.5. Without a range the division is skipped, and the programs drawn then lack
        // the fog bit.
        if (v.fogEnd > v.fogStart) glUniform2f(p.u.fog, v.fogStart, 1.0f / (v.fogEnd - v.fogStart));
        glUniform3fv(p.u.cameraPosition, 1, glm::value_ptr(v.cameraPosition));
        glUniform1i(p.u.texture, 0);
    }
    return p;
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
            // Leaves the whole object, since its renderers share the matrix. A uniform scale of
            // 0.0001 is about the limit. Past this point the matrix can be inverted, which
            // drawItem() needs for normals.
            if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) return;  // scaled to nothing
            const Vec3 localCentre = (r->mesh->boundsMin + r->mesh->boundsMax) * 0.5f;
            const Vec3 centre = Vec3(model * Vec4(localCentre, 1.0f));
            // Half the box's diagonal, grown by the largest axis scale: a box from -1 to 1 on each
            // axis has 1.73, and at scale (1, 2, 3) about 5.2.
            const float radius = glm::length(r->mesh->boundsMax - localCentre) * maxScale(model);
            if (!view.sphereVisible(centre, radius)) {
                ++stats.culled;
                continue;
            }
            const float depth = glm::dot(centre - view.cameraPosition, view.cameraForward);
            const bool opaque = r->material->blend == BlendMode::Opaque;
            const bool merged = opaque && MeshBatches::mergeable(*r->mesh, 2.0f * radius);
            (opaque ? opaque_ : blended_).push_back(Item{r, model, depth, depth + radius, merged});
        }
    });
    // Nearest far side first: cars and props before the road under them, the ground last.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        // A car 20 away with radius 3 has far 23, and a ground 10 away with radius 500 has 510, so
        // the car goes first although its centre is farther. Ties go by material address, which
        // brings equal materials together.
        if (a.far != b.far) return a.far < b.far;
        return a.renderer->material < b.renderer->material;
    });
    // Stable, so blended meshes at equal depth keep the order in which the world gave them.
    std::stable_sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    view_ = &view;
    // Puts the view values held by the programs out of date. The first draw counts as 1 while a
    // new Program starts at 0, so a fresh one is filled too.
    ++frame_;
    bound_ = nullptr;
    glActiveTexture(GL_TEXTURE0);
    // Our triangles wind clockwise seen from the front (left-handed frame).
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    drawOpaque(meshes, textures, stats);
    if (betweenOpaqueAndBlended) {
        betweenOpaqueAndBlended();
        // The callback may have used its own program and GL state, so what the blended draws rely
        // on is put back.
        bound_ = nullptr;
        glActiveTexture(GL_TEXTURE0);
        glFrontFace(GL_CW);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    boundMaterial_ = nullptr;  // the blend function goes with the material: set it again
    for (const Item& item : blended_) drawItem(item, meshes, textures, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // A double-sided material may have left culling off.
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    view_ = nullptr;
    return stats;
}

void MeshPass::drawOpaque(GpuMeshCache& meshes, TextureCache& textures, MeshPassStats& stats) {
    // Small meshes go into their look's batch; a batch is drawn where its nearest mesh comes in
    // the order, so what is near still fills the depth buffer first.
    const bool fog = view_->fogEnd > view_->fogStart;
    batches_.begin();
    steps_.clear();
    int batchesSeen = 0;
    for (std::size_t i = 0; i < opaque_.size(); ++i) {
        const Item& item = opaque_[i];
        if (!item.merged) {
            steps_.push_back(Step{static_cast<int>(i), -1});
            continue;
        }
        const Material& m = *item.renderer->material;
        const int b = batches_.add(m, featuresOf(m, fog), *item.renderer->mesh, item.model);
        // Relies on add() numbering new batches 0, 1, 2 in turn. If four meshes get 0, 0, 1, 0,
        // steps are added at the first and third, and the others join a batch already placed.
        if (b == batchesSeen) {
            steps_.push_back(Step{-1, b});
            ++batchesSeen;
        }
        ++stats.drawn;
    }
    batches_.upload();
    for (const Step& step : steps_) {
        if (step.item >= 0) {
            drawItem(opaque_[static_cast<std::size_t>(step.item)], meshes, textures, stats);
            continue;
        }
        const MeshBatches::Batch& batch = batches_.batches()[static_cast<std::size_t>(step.batch)];
        Program& p = program(batch.features);
        bindMaterial(p, *batch.material, textures);
        // Each mesh's matrix was already given to add(), so the batch itself is drawn with
        // identity matrices.
        glUniformMatrix4fv(p.u.model, 1, GL_FALSE, glm::value_ptr(Mat4(1.0f)));
        if (p.u.normalMatrix >= 0) glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, glm::value_ptr(glm::mat3(1.0f)));
        batches_.draw(step.batch);
        ++stats.drawCalls;
        stats.triangles += batch.indexCount / 3;
    }
}

void MeshPass::bindMaterial(Program& p, const Material& m, TextureCache& textures) {
    // Compared by address, so a material must keep its values while the pass runs: a change
    // between two draws in a row would not reach the uniforms.
    if (&m == boundMaterial_) return;
    boundMaterial_ = &m;
    glUniform4fv(p.u.color, 1, glm::value_ptr(m.color));
    glUniform2fv(p.u.uvScale, 1, glm::value_ptr(m.textureScale));
    glUniform3fv(p.u.emission, 1, glm::value_ptr(m.emission));
    if (m.texture) glBindTexture(GL_TEXTURE_2D, textures.get(m.texture));
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (m.blend == BlendMode::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void MeshPass::drawItem(const Item& item, GpuMeshCache& meshes, TextureCache& textures, MeshPassStats& stats) {
    const GpuMesh* gpu = meshes.get(item.renderer->mesh);
    // When the cache gives nothing, the item is left out of both the picture and the counts.
    if (!gpu) return;
    const Material& m = *item.renderer->material;
    // The edge is in the mesh's own units and is scaled to the world first: 10 at scale 4 counts
    // as 40, over the limit of 30, and gets fog per pixel.
    Program& p = program(featuresOf(m, view_->fogEnd > view_->fogStart, gpu->longestEdge * maxScale(item.model)));
    bindMaterial(p, m, textures);
    glUniformMatrix4fv(p.u.model, 1, GL_FALSE, glm::value_ptr(item.model));
    if (p.u.normalMatrix >= 0) {
        // The inverse transpose keeps normals at right angles to their faces under uneven scale;
        // the vertex program then normalizes their length.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    }
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawn;
    ++stats.drawCalls;
    stats.triangles += gpu->indexCount / 3;
}

}  // namespace dh
