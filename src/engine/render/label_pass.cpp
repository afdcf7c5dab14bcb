/*
 * Chooses which text labels appear in a frame and draws them as camera-facing glyph quads.
 * layout() gathers the visible candidates, sorts them by depth and places them one by one in
 * pixels, each tested against the nearer ones already kept. draw() takes that list, lays each text
 * out again in world units and sends a shadow and a text layer to the batch. On return depth
 * writes are on and blending is off, while the depth test stays on and face culling off.
 */
#include "engine/render/label_pass.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/render/font.h"
#include "engine/render/quad_batch.h"
#include "engine/ui/text_label.h"
#include "engine/world.h"

namespace dh {
namespace {

// Used for both measuring and drawing, so the box tested on screen is that of the glyphs drawn.
TextStyle styleOf(float height) {
    TextStyle style;
    style.size = height;
    style.wrap = false;
    return style;
}

float overlapArea(const LabelPass::Placed& a, const LabelPass::Placed& b) {
    // Boxes that are apart give a negative extent; the test below also stops two negatives from
    // multiplying into a positive area.
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

}  // namespace

std::vector<LabelPass::Placed> LabelPass::layout(const World& world, const SceneView& view, const Font& font) {
    struct Candidate {
        const TextLabel* label;
        Vec3 anchor;
        float depth;
    };
    std::vector<Candidate> candidates;
    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const TextLabel* label : o.getComponents<TextLabel>()) {
            if (!label->isActiveAndEnabled() || label->text.empty() || label->height <= 0.0f) continue;
            const Vec3 anchor = label->anchor();
            const float depth = glm::dot(anchor - view.cameraPosition, view.cameraForward);
            if (depth <= view.nearClip) continue;
            // The radius allows half the label's height for each unit of text size: height 0.5 and
            // size 8 give a radius of 2.
            if (!view.sphereVisible(anchor, label->height * 0.5f * static_cast<float>(label->text.size()))) continue;
            candidates.push_back({label, anchor, depth});
        }
    });
    // Nearest first matters because placing is greedy: a kept label is not removed later. The
    // stable sort keeps equal depths in the order the world gave them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.depth < b.depth; });

    std::vector<Placed> placed;
    const float focal = view.projection[1][1] * 0.5f * view.size.y;  // pixels per unit at depth 1
    for (const Candidate& c : candidates) {
        // With a projection term of 1.5 and a 1000 pixel high view, focal is 750, so one unit
        // covers 75 pixels at depth 10.
        const float perUnit = focal / c.depth;
        // The cap is turned from pixels back into world units. On a 1000 pixel view it is 32
        // pixels, so at 75 pixels per unit a height of 0.5 (37.5 pixels) shrinks to about 0.427.
        const float height = std::min(c.label->height, kMaxScreenHeight * view.size.y / perUnit);
        if (height * perUnit < kMinPixels) continue;
        const Vec4 clip = view.viewProjection * Vec4(c.anchor, 1.0f);
        if (clip.w <= 0.0f) continue;
        const Vec2 centre{(clip.x / clip.w * 0.5f + 0.5f) * view.size.x, (clip.y / clip.w * 0.5f + 0.5f) * view.size.y};
        // Both corners start at the centre only as a filler; the first glyph overwrites them, so
        // the box fits the glyphs alone.
        Placed p{c.label, c.anchor, height, centre, centre};
        bool any = false;
        for (const GlyphQuad& g : font.layout(c.label->text, Vec2(0.0f), styleOf(height))) {
            const Vec2 a = centre + g.min * perUnit, b = centre + g.max * perUnit;
            p.min = any ? glm::min(p.min, glm::min(a, b)) : glm::min(a, b);
            p.max = any ? glm::max(p.max, glm::max(a, b)) : glm::max(a, b);
            any = true;
        }
        if (!any) continue;
        // Cut by the screen's edge a name is no name; none in the standing's band either.
        if (p.min.x < 0.0f || p.max.x > view.size.x || p.min.y < 0.0f) continue;
        if (p.max.y > (1.0f - kClearTop) * view.size.y) continue;
        // The share is measured against this farther label's own area, and against one nearer
        // label at a time. A 100 by 20 pixel box is dropped once a single neighbour covers more
        // than 600 of its 2000 square pixels.
        const float area = (p.max.x - p.min.x) * (p.max.y - p.min.y);
        const bool covered = std::any_of(placed.begin(), placed.end(),
                                         [&](const Placed& q) { return overlapArea(p, q) > kMostOverlap * area; });
        if (!covered) placed.push_back(p);
    }
    return placed;
}

int LabelPass::draw(const World& world, const SceneView& view, const Font& font, GLuint fontTexture, QuadBatch& batch) {
    const std::vector<Placed> labels = layout(world, view, font);
    glEnable(GL_DEPTH_TEST);
    // A glyph's quad also covers transparent pixels; writing their depth would hide things drawn
    // behind them later.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    batch.begin(view.viewProjection);
    for (const Placed& p : labels) {
        const TextLabel& label = *p.label;
        const auto glyphs = font.layout(label.text, Vec2(0.0f), styleOf(p.height));
        const Vec3 right = view.cameraRight, up = view.cameraUp;
        const Vec2 shadowOffset{p.height * 0.05f, -p.height * 0.05f};
        const Vec4 shadow{0.0f, 0.0f, 0.0f, 0.55f * label.color.w};
        // The shadow layer goes first so that the text is blended over it.
        for (int layer = 0; layer < 2; ++layer) {
            const Vec2 shift = layer == 0 ? shadowOffset : Vec2(0.0f);
            const Vec4 tint = layer == 0 ? shadow : label.color;
            for (const GlyphQuad& g : glyphs) {
                const Vec2 a = g.min + shift, b = g.max + shift;
                // Corners run bottom-left, bottom-right, top-right, top-left, stepping from the
                // anchor along the camera's right and up axes, which keeps the text facing the
                // viewer.
                const Vec3 corners[4] = {p.anchor + right * a.x + up * a.y, p.anchor + right * b.x + up * a.y,
                                         p.anchor + right * b.x + up * b.y, p.anchor + right * a.x + up * b.y};
                batch.quad(corners, g.uvMin, g.uvMax, tint, fontTexture, QuadBatch::TextureKind::Coverage);
            }
        }
    }
    batch.end();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return static_cast<int>(labels.size());
}

}  // namespace dh
