#include "engine/render/label_pass.h"

#include "engine/game_object.h"
#include "engine/render/font.h"
#include "engine/render/quad_batch.h"
#include "engine/ui/text_label.h"
#include "engine/world.h"

namespace dh {

int LabelPass::draw(const World& world, const SceneView& view, const Font& font, GLuint fontTexture, QuadBatch& batch) {
    int drawn = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    batch.begin(view.viewProjection);
    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const TextLabel* label : o.getComponents<TextLabel>()) {
            if (!label->isActiveAndEnabled() || label->text.empty() || label->height <= 0.0f) continue;
            const Vec3 anchor = label->anchor();
            const Vec3 toLabel = anchor - view.cameraPosition;
            const float depth = glm::dot(toLabel, view.cameraForward);
            if (depth <= view.nearClip) continue;
            if (!view.sphereVisible(anchor, label->height * 0.5f * static_cast<float>(label->text.size()))) continue;
            TextStyle style;
            style.size = label->height;
            style.wrap = false;
            const auto glyphs = font.layout(label->text, Vec2(0.0f), style);
            const Vec3 right = view.cameraRight, up = view.cameraUp;
            const Vec2 shadowOffset{label->height * 0.05f, -label->height * 0.05f};
            const Vec4 shadow{0.0f, 0.0f, 0.0f, 0.55f * label->color.w};
            for (int layer = 0; layer < 2; ++layer) {
                const Vec2 shift = layer == 0 ? shadowOffset : Vec2(0.0f);
                const Vec4 tint = layer == 0 ? shadow : label->color;
                for (const GlyphQuad& g : glyphs) {
                    const Vec2 a = g.min + shift, b = g.max + shift;
                    const Vec3 corners[4] = {anchor + right * a.x + up * a.y, anchor + right * b.x + up * a.y,
                                             anchor + right * b.x + up * b.y, anchor + right * a.x + up * b.y};
                    batch.quad(corners, g.uvMin, g.uvMax, tint, fontTexture, QuadBatch::TextureKind::Coverage);
                }
            }
            ++drawn;
        }
    });
    batch.end();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return drawn;
}

}  // namespace dh
