/*
 * Turns the world's canvases into textured quads in one batch. draw() stores the font, batch and
 * texture cache in members for drawTree() to use, gathers and sorts the active canvases, sets the
 * GL state and then walks each outermost canvas's tree. drawTree() emits an object's picture
 * first, then its caret and text, then its children, so submission order alone decides what covers
 * what. The members hold plain pointers to the caller's objects and are set afresh on each draw().
 */
#include "engine/render/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"
#include "engine/render/font.h"
#include "engine/render/quad_batch.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace dh {

namespace {

constexpr float kPressedShade = 0.8f;       // a pressed button's picture darkens
constexpr float kFieldPadding = 16.0f;      // canvas units between a field's edge and its text
constexpr float kDefaultFieldText = 40.0f;  // a field without a Text style
constexpr float kPlaceholderAlpha = 0.5f;  // the placeholder is the text colour, half see-through

// Corners run from (min, min) through (max, min) and (max, max) to (min, max), matching the uv
// range handed to the batch with them. The matrix is applied to each corner, so a rotated
// rectangle stays rotated.
void rectCorners(const Mat4& m, const Vec2& min, const Vec2& max, Vec3 out[4]) {
    out[0] = Vec3(m * Vec4(min.x, min.y, 0.0f, 1.0f));
    out[1] = Vec3(m * Vec4(max.x, min.y, 0.0f, 1.0f));
    out[2] = Vec3(m * Vec4(max.x, max.y, 0.0f, 1.0f));
    out[3] = Vec3(m * Vec4(min.x, max.y, 0.0f, 1.0f));
}

}  // namespace

int UiPass::draw(const World& world, const Vec2& targetSize, const Font& font, GLuint fontTexture, QuadBatch& batch,
                 TextureCache& textures) {
    font_ = &font;
    fontTexture_ = fontTexture;
    batch_ = &batch;
    textures_ = &textures;
    drawn_ = 0;

    std::vector<Canvas*> canvases;
    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) canvases.push_back(c);
    });
    if (canvases.empty()) return 0;
    // Stable, so canvases with equal sortingOrder keep the order in which the world lists them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    // Canvas units -> pixels (letterboxed, as UiSystem maps presses) -> clip space.
    const CanvasMapping mapping{targetSize};
    // Read from right to left: scale canvas units to pixels, shift by the letterbox offset, then
    // map pixels to clip space. Swapping the first two would scale the offset as well.
    const Mat4 toClip = glm::ortho(0.0f, targetSize.x, 0.0f, targetSize.y, -1.0f, 1.0f) *
                        glm::translate(Mat4(1.0f), Vec3(mapping.offset(), 0.0f)) *
                        glm::scale(Mat4(1.0f), Vec3(mapping.scale(), mapping.scale(), 1.0f));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors: with GL_SRC_ALPHA for both, a half-transparent quad over an
    // empty target would store 0.25 instead of 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batch.begin(toClip);
    for (Canvas* c : canvases) {
        // A canvas nested in another canvas's tree is drawn with that tree.
        bool nested = false;
        // Starting a nested canvas here too would draw it twice. Its own sortingOrder therefore
        // has no effect on when it appears.
        for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            nested = t->gameObject().getComponent<Canvas>() != nullptr;
        if (!nested) drawTree(c->gameObject(), world);
    }
    batch.end();
    // Blending and depth writes are put back; the depth test and face culling stay off on return.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return drawn_;
}

// An inactive or destroyed object hides its whole subtree, while one that merely lacks an enabled
// UiRect draws nothing itself and still passes on to its children.
void UiPass::drawTree(GameObject& o, const World& world) {
    if (!o.activeSelf() || o.destroyed()) return;
    if (const auto* rect = o.getComponent<UiRect>(); rect && rect->isActiveAndEnabled()) {
        const Mat4 m = o.transform().localToWorldMatrix();
        const Vec2 half = rect->size * 0.5f;
        const auto* image = o.getComponent<Image>();
        if (image && image->isActiveAndEnabled()) {
            // Fill crops from the right instead of squeezing: at width 200 and fill 0.25 the quad
            // spans x -100 to -50 and u 0 to 0.25. At 0 no quad is made or counted.
            const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
            Vec4 tint = image->color;
            if (const auto* b = o.getComponent<Button>(); b && b->pressed())
                tint = Vec4(Vec3(tint) * kPressedShade, tint.w);
            if (fill > 0.0f) {
                Vec3 corners[4];
                rectCorners(m, -half, Vec2(-half.x + rect->size.x * fill, half.y), corners);
                batch_->quad(corners, Vec2(0.0f), Vec2(fill, 1.0f), tint, textures_->get(image->sprite));
                ++drawn_;
            }
        }
        const auto* text = o.getComponent<Text>();
        const auto* field = o.getComponent<InputField>();
        std::string shown;
        TextStyle style;
        Vec4 color{1.0f};
        Vec2 box = rect->size;
        bool haveText = false;
        // An enabled field takes precedence over a Text on the same object, so the two never both
        // draw their strings.
        if (field && field->isActiveAndEnabled()) {
            // The field's own Text, if any, gives the style; its string is replaced by the field's.
            style.size = text ? text->fontSize : kDefaultFieldText;
            style.align = text ? text->align : TextAlign::Left;
            style.valign = TextVAlign::Middle;
            style.wrap = false;
            color = text ? text->color : Vec4(0.1f, 0.1f, 0.1f, 1.0f);
            shown = field->text;
            if (shown.empty() && !field->focused()) {
                shown = field->placeholder;
                color.w *= kPlaceholderAlpha;
            }
            // The box stays centred, so a width of 300 becomes 268 with 16 free on each side.
            // Clamped at 0 for fields narrower than the padding.
            box.x = std::max(0.0f, box.x - 2.0f * kFieldPadding);
            haveText = true;
            // Shown during the first half of each second of world time, also when the field is
            // empty.
            if (field->focused() && std::fmod(world.now(), 1.0) < 0.5) {
                // Caret after the last character (left-aligned fields; others put it at the centre).
                const float width = font_->measure(field->text, style.size);
                // With a box 268 wide and text 50 wide, left alignment gives -134 + 50 = -84,
                // right gives the box edge at 134, and centre gives 25, half the text's width.
                const float x = style.align == TextAlign::Left ? -box.x * 0.5f + width
                                : style.align == TextAlign::Right ? box.x * 0.5f
                                                                 : width * 0.5f;
                Vec3 corners[4];
                rectCorners(m, {x + 2.0f, -style.size * 0.4f}, {x + 6.0f, style.size * 0.4f}, corners);
                batch_->quad(corners, Vec2(0.0f), Vec2(1.0f), Vec4(Vec3(color), 1.0f), textures_->white());
            }
        } else if (text && text->isActiveAndEnabled()) {
            style.size = text->fontSize;
            style.align = text->align;
            style.valign = text->valign;
            color = text->color;
            shown = text->text;
            haveText = true;
        }
        if (haveText && !shown.empty()) {
            for (const GlyphQuad& g : font_->layout(shown, box, style)) {
                Vec3 corners[4];
                rectCorners(m, g.min, g.max, corners);
                batch_->quad(corners, g.uvMin, g.uvMax, color, fontTexture_, QuadBatch::TextureKind::Coverage);
            }
            // Counts the whole string as one element, however many glyphs it has; the caret is not
            // counted.
            ++drawn_;
        }
    }
    for (Transform* c : o.transform().children()) drawTree(c->gameObject(), world);
}

}  // namespace dh
