#include "content/characters/character_portraits.h"

#include <algorithm>
#include <string>

#include "content/characters/character_colors.h"
#include "content/characters/sprite_canvas.h"
#include "content/race_scene/podium.h"

namespace dh {
namespace {

constexpr float kOutline = 2.0f;  // pixels of dark edge around every part
const Vec4 kInk{0.12f, 0.09f, 0.1f, 1.0f};
const Vec4 kEyeWhite{0.98f, 0.98f, 0.96f, 1.0f};

Vec4 shade(const Vec4& c, float k) { return {Vec3(c) * k, c.w}; }
Vec4 tint(const Vec4& c, float k) { return {glm::mix(Vec3(c), Vec3(1.0f), k), c.w}; }

int wrap(int n, int count) { return ((n % count) + count) % count; }

// A picture on the soft rounded backdrop; the backdrop's outline is the picture's outline.
class Portrait {
public:
    explicit Portrait(bool male) : canvas_(kPortraitSize, kPortraitSize) {
        const float half = 0.5f * static_cast<float>(kPortraitSize);
        frame_ = roundedBoxShape(Vec2(half), Vec2(half - 3.0f), 22.0f);
        // Cool slate for him, plum for her: both dark enough for every hair and shirt colour.
        const Vec3 centre = male ? Vec3(0.30f, 0.37f, 0.48f) : Vec3(0.44f, 0.31f, 0.44f);
        const Vec3 edge = male ? Vec3(0.13f, 0.16f, 0.23f) : Vec3(0.2f, 0.13f, 0.21f);
        const Vec2 light(half, half + 16.0f);
        canvas_.setMatte(edge);
        canvas_.fill(frame_, [=](Vec2 p) {
            const float t = std::clamp(glm::length(p - light) / (1.3f * half), 0.0f, 1.0f);
            return Vec4(glm::mix(centre, edge, t), 1.0f);
        });
        canvas_.fill(edgeShape(grownShape(frame_, -2.0f), 1.5f), Vec4(1.0f, 1.0f, 1.0f, 0.18f));
    }

    // A part with its dark outline.
    void inked(const SpriteShape& s, const Vec4& color, float outline = kOutline) {
        canvas_.fill(grownShape(s, outline), kInk);
        canvas_.fill(s, color);
    }
    void flat(const SpriteShape& s, const Vec4& color) { canvas_.fill(s, color); }

    // Parts are drawn whole and trimmed to the frame here, once.
    SpriteRef finish(std::string name) {
        canvas_.mask(frame_);
        return canvas_.finish(std::move(name));
    }

private:

    SpriteCanvas canvas_;
    SpriteShape frame_;
};

// Left/right pairs are drawn at x and at its mirror about the middle.
float mirror(float x) { return static_cast<float>(kPortraitSize) - x; }

void eyes(Portrait& p, bool male, const Vec4& brows) {
    const float browRadius = male ? 2.2f : 1.5f;
    for (const float x : {52.0f, mirror(52.0f)}) {
        const float out = x < 64.0f ? -1.0f : 1.0f;  // away from the nose
        p.inked(ellipseShape({x, 63.0f}, {6.0f, male ? 6.5f : 7.5f}), kEyeWhite, 1.5f);
        p.flat(circleShape({x + 1.0f, 62.0f}, 3.6f), Vec4(0.16f, 0.12f, 0.12f, 1.0f));
        p.flat(circleShape({x + 2.2f, 63.8f}, 1.2f), kEyeWhite);
        p.flat(capsuleShape({x - 6.0f * out, male ? 74.5f : 76.0f}, {x + 5.0f * out, male ? 76.0f : 78.0f}, browRadius),
               brows);
        if (!male) p.flat(capsuleShape({x + 5.0f * out, 68.0f}, {x + 8.5f * out, 71.0f}, 1.2f), kInk);  // lashes
    }
}

void mouth(Portrait& p, bool male, const Vec4& skin) {
    p.flat(ellipseShape({64.0f, 52.0f}, {3.0f, 4.0f}), shade(skin, 0.86f));  // nose
    if (male) {
        p.flat(intersectShapes(edgeShape(circleShape({64.0f, 48.0f}, 10.0f), 2.6f), belowShape(42.0f)),
               Vec4(0.42f, 0.18f, 0.18f, 1.0f));
        return;
    }
    for (const float x : {45.0f, mirror(45.0f)}) p.flat(circleShape({x, 49.0f}, 5.0f), Vec4(0.96f, 0.45f, 0.45f, 0.3f));
    p.flat(intersectShapes(edgeShape(circleShape({64.0f, 48.0f}, 9.5f), 3.6f), belowShape(42.5f)),
           Vec4(0.82f, 0.3f, 0.36f, 1.0f));
}

// Male hair, as on the podium: a flat slab over the head, a little wider than it; the fringe
// under it changes with the item.
SpriteShape maleHair(int variant) {
    SpriteShape hair = uniteShapes(roundedBoxShape({64.0f, 96.0f}, {33.0f, 10.0f}, 5.0f),
                                   uniteShapes(roundedBoxShape({37.0f, 81.0f}, {4.0f, 9.0f}, 2.0f),
                                               roundedBoxShape({mirror(37.0f), 81.0f}, {4.0f, 9.0f}, 2.0f)));
    switch (variant) {
        case 1:  // swept to one side
            return uniteShapes(std::move(hair), polygonShape({{33, 90}, {95, 90}, {95, 85}, {66, 84}, {42, 76}, {35, 80}}));
        case 2:  // short tufts
            return uniteShapes(std::move(hair), uniteShapes(circleShape({49.0f, 86.0f}, 6.0f),
                                                            uniteShapes(circleShape({64.0f, 84.5f}, 6.5f),
                                                                        circleShape({79.0f, 86.0f}, 6.0f))));
        default:  // a plain flat top
            return hair;
    }
}

// Female fringe over the forehead, in front of the long hair behind the head.
SpriteShape femaleFringe(int variant) {
    switch (variant) {
        case 1:  // swept to one side
            return polygonShape({{35, 96}, {93, 96}, {93, 80}, {80, 86}, {58, 88}, {36, 78}});
        case 2:  // parted in the middle
            return uniteShapes(ellipseShape({47.0f, 88.0f}, {17.0f, 9.0f}), ellipseShape({81.0f, 88.0f}, {17.0f, 9.0f}));
        default:  // straight bangs
            return roundedBoxShape({64.0f, 87.0f}, {30.0f, 9.0f}, 6.0f);
    }
}

// Body parts in the podium figure's metres, 110 pixels a metre, the chest in the middle.
constexpr float kScale = 110.0f;
float px(float x) { return 64.0f + x * kScale; }
float py(float y) { return 64.0f + (y - 1.22f) * kScale; }

}  // namespace

AssetRef headPortraitRef(bool male, int head) { return std::string("head/") + (male ? "m/" : "f/") + std::to_string(head); }
AssetRef bodyPortraitRef(bool male, int body) { return std::string("body/") + (male ? "m/" : "f/") + std::to_string(body); }

SpriteRef makeHeadPortrait(bool male, int head) {
    head = wrap(head, kPodiumHeads);
    const Vec4 skin = skinColor();
    const Vec4 hair = hairColor(head);
    const int variant = head % 3;
    Portrait p(male);
    if (male) {
        for (const float x : {33.0f, mirror(33.0f)}) p.inked(circleShape({x, 60.0f}, 7.0f), skin);  // ears
    } else {
        p.inked(capsuleShape({64.0f, 58.0f}, {64.0f, 77.0f}, 38.0f), hair);  // long hair behind the head
        p.flat(capsuleShape({50.0f, 104.0f}, {60.0f, 109.0f}, 2.5f), tint(hair, 0.35f));
    }
    const SpriteShape neck = roundedBoxShape({64.0f, 14.0f}, {male ? 13.0f : 11.0f, 16.0f}, 4.0f);
    p.inked(neck, skin);
    p.flat(intersectShapes(neck, aboveShape(19.0f)), shade(skin, 0.82f));  // under the chin
    const SpriteShape face = roundedBoxShape({64.0f, 58.0f}, {male ? 30.0f : 29.0f, 34.0f}, male ? 12.0f : 14.0f);
    p.inked(face, skin);
    if (male) {
        p.inked(maleHair(variant), hair);
        p.flat(capsuleShape({42.0f, 101.0f}, {60.0f, 101.0f}, 2.0f), tint(hair, 0.35f));
    } else {
        // Outlined only over the face: above it the fringe is one with the hair behind.
        const SpriteShape fringe = femaleFringe(variant);
        p.flat(intersectShapes(grownShape(fringe, kOutline), grownShape(face, kOutline)), kInk);
        p.flat(fringe, hair);
    }
    eyes(p, male, shade(hair, 0.62f));
    mouth(p, male, skin);
    return p.finish(headPortraitRef(male, head));
}

SpriteRef makeBodyPortrait(bool male, int body) {
    body = wrap(body, kPodiumBodies);
    const Vec4 skin = skinColor();
    const Vec4 shirt = bodyColor(body);
    const float shoulders = male ? 0.62f : 0.52f;  // as the podium figure
    Portrait p(male);

    const float hips = py(0.9f);
    const float legsHalf = 0.4f * shoulders * kScale;
    p.inked(roundedBoxShape({64.0f, hips - 40.0f}, {legsHalf, 40.0f}, 3.0f), legsColor());
    p.flat(capsuleShape({64.0f, 0.0f}, {64.0f, hips - 9.0f}, 1.0f), shade(legsColor(), 0.55f));
    for (const float side : {-1.0f, 1.0f}) {
        const float x = px(side * (0.5f * shoulders + 0.1f));
        p.inked(capsuleShape({x, py(1.25f - 0.285f)}, {x, py(1.25f + 0.285f)}, 0.09f * kScale), skin);
    }
    p.inked(roundedBoxShape({64.0f, 118.0f}, {8.0f, 14.0f}, 3.0f), skin);  // neck

    const float top = py(male ? 1.6f : 1.625f);
    const float halfWidth = male ? 0.5f * shoulders * kScale : 0.28f * kScale;
    const SpriteShape torso = male ? roundedBoxShape({64.0f, py(1.25f)}, {halfWidth, 0.35f * kScale}, 7.0f)
                                   : capsuleShape({64.0f, py(1.25f - 0.095f)}, {64.0f, py(1.25f + 0.095f)}, halfWidth);
    p.inked(torso, shirt);
    // Light from the left: the right side a step darker.
    p.flat(intersectShapes(torso, roundedBoxShape({64.0f + 1.2f * halfWidth, 64.0f}, {0.6f * halfWidth, 64.0f}, 0.0f)),
           shade(shirt, 0.84f));
    switch (body % 3) {
        case 1: {  // a light band across the chest
            p.flat(intersectShapes(torso, roundedBoxShape({64.0f, py(1.34f)}, {64.0f, 6.0f}, 0.0f)), tint(shirt, 0.5f));
            p.flat(intersectShapes(torso, circleShape({64.0f, top}, 9.0f)), skin);
            break;
        }
        case 2: {  // V neck
            const SpriteShape v = polygonShape({{52.0f, top + 2.0f}, {76.0f, top + 2.0f}, {64.0f, top - 17.0f}});
            p.flat(intersectShapes(torso, grownShape(v, 2.5f)), shade(shirt, 0.68f));
            p.flat(intersectShapes(torso, v), skin);
            break;
        }
        default: {  // round collar
            p.flat(intersectShapes(torso, circleShape({64.0f, top}, 13.0f)), shade(shirt, 0.68f));
            p.flat(intersectShapes(torso, circleShape({64.0f, top}, 10.0f)), skin);
            break;
        }
    }
    return p.finish(bodyPortraitRef(male, body));
}

void registerCharacterSprites(AssetCatalog& catalog) {
    for (const bool male : {true, false}) {
        for (int h = 0; h < kPodiumHeads; ++h)
            catalog.addSprite(headPortraitRef(male, h),
                              [male, h] { return repaintable([male, h] { return makeHeadPortrait(male, h); }); });
        for (int b = 0; b < kPodiumBodies; ++b)
            catalog.addSprite(bodyPortraitRef(male, b),
                              [male, b] { return repaintable([male, b] { return makeBodyPortrait(male, b); }); });
    }
}

}  // namespace dh
