/*
 * Paints square icons from simple shapes at fixed coordinates, with y counting upward. Each
 * painter makes its own canvas, fills shapes from back to front, since a later fill covers an
 * earlier one, and finishes the canvas into a sprite. Small helpers supply the dark rim, a
 * vertical colour blend and the corners of the star. raceIcons() gathers the painters into one
 * shared set.
 */
#include "content/race_scene/race_icons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/characters/sprite_canvas.h"

namespace dh {
namespace {

constexpr float kS = static_cast<float>(kRaceIconSize);
const Vec4 kInk{0.08f, 0.06f, 0.05f, 1.0f};

// Shape with a dark outline under it, so an icon reads on any panel.
void outlined(SpriteCanvas& c, const SpriteShape& s, const Vec4& color, float outline = 4.0f) {
    // The grown copy goes down first and the shape then covers all but its rim, so the line lies
    // outside the shape and adds to its size.
    c.fill(grownShape(s, outline), kInk);
    c.fill(s, color);
}

// Vertical shading: `top` at the top of the shape's box, `bottom` at its foot.
SpriteCanvas::Paint shade(const SpriteShape& s, const Vec4& top, const Vec4& bottom) {
    const float y0 = s.min.y, y1 = s.max.y;
    // The lambda copies the two heights and the colours, because it is called after this function
    // has returned.
    return [=](Vec2 p) {
        // Dividing by at least 1 keeps a flat shape from dividing by zero, and the clamp holds the
        // end colours outside the box. In a box from 10 to 110, a point at 85 gives 0.75, three
        // quarters of the way to `top`.
        const float t = std::clamp((p.y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
        return bottom + (top - bottom) * t;
    };
}

// Ten corners, 36 degrees apart, alternate between the two radii: corner 0 lies at 90 degrees on
// `outer`, corner 1 at 126 degrees on `inner`. That gives five points, one of them straight up.
SpriteShape starShape(Vec2 centre, float outer, float inner) {
    std::vector<Vec2> corners;
    for (int i = 0; i < 10; ++i) {
        const float a = 3.14159265f / 2.0f + static_cast<float>(i) * 3.14159265f / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        corners.push_back(centre + r * Vec2(std::cos(a), std::sin(a)));
    }
    return polygonShape(corners);
}

SpriteRef star() {
    SpriteCanvas c(kRaceIconSize, kRaceIconSize);
    // A five-pointed star reaches further up than down, so its centre is lowered by 4: the top
    // point is at 60 + 56 = 116 and the lowest two at about 60 - 45 = 15, leaving similar margins.
    const Vec2 mid{kS / 2.0f, kS / 2.0f - 4.0f};
    const SpriteShape s = starShape(mid, 56.0f, 23.0f);
    c.fill(grownShape(s, 4.0f), kInk);
    c.fill(s, shade(s, {1.0f, 0.93f, 0.35f, 1.0f}, {0.95f, 0.62f, 0.05f, 1.0f}));
    // A shine on the upper left arm.
    c.fill(starShape(mid + Vec2(-6.0f, 8.0f), 22.0f, 9.0f), Vec4(1.0f, 1.0f, 0.85f, 0.45f));
    return c.finish("icon star");
}

SpriteRef coin() {
    SpriteCanvas c(kRaceIconSize, kRaceIconSize);
    const Vec2 mid{kS / 2.0f, kS / 2.0f};
    const SpriteShape face = circleShape(mid, 54.0f);
    c.fill(grownShape(face, 4.0f), kInk);
    c.fill(face, shade(face, {1.0f, 0.88f, 0.35f, 1.0f}, {0.85f, 0.55f, 0.08f, 1.0f}));
    c.fill(edgeShape(circleShape(mid, 42.0f), 4.0f), Vec4(0.75f, 0.45f, 0.05f, 1.0f));
    // A raised bar, the way a coin's mark catches the light.
    c.fill(roundedBoxShape(mid, {8.0f, 24.0f}, 4.0f), Vec4(0.78f, 0.48f, 0.06f, 1.0f));
    c.fill(roundedBoxShape(mid + Vec2(-2.0f, 2.0f), {5.0f, 21.0f}, 3.0f), Vec4(1.0f, 0.92f, 0.55f, 1.0f));
    return c.finish("icon coin");
}

SpriteRef box() {
    SpriteCanvas c(kRaceIconSize, kRaceIconSize);
    const SpriteShape body = roundedBoxShape({kS / 2.0f, 48.0f}, {46.0f, 34.0f}, 6.0f);
    const SpriteShape lid = roundedBoxShape({kS / 2.0f, 90.0f}, {52.0f, 14.0f}, 6.0f);
    outlined(c, body, {0.62f, 0.38f, 0.17f, 1.0f});
    outlined(c, lid, {0.74f, 0.47f, 0.22f, 1.0f});
    // Planks, the ribbon and its bow.
    for (float y : {36.0f, 58.0f}) c.fill(roundedBoxShape({kS / 2.0f, y}, {44.0f, 1.5f}, 1.0f), Vec4(0.42f, 0.24f, 0.1f, 1.0f));
    const Vec4 ribbon{0.9f, 0.15f, 0.2f, 1.0f};
    c.fill(roundedBoxShape({kS / 2.0f, 60.0f}, {9.0f, 44.0f}, 2.0f), ribbon);
    c.fill(ellipseShape({kS / 2.0f - 14.0f, 110.0f}, {15.0f, 9.0f}), ribbon);
    c.fill(ellipseShape({kS / 2.0f + 14.0f, 110.0f}, {15.0f, 9.0f}), ribbon);
    c.fill(circleShape({kS / 2.0f, 106.0f}, 7.0f), Vec4(0.7f, 0.08f, 0.12f, 1.0f));
    return c.finish("icon box");
}

SpriteRef oil() {
    SpriteCanvas c(kRaceIconSize, kRaceIconSize);
    // A drop: a round belly and a point on top.
    const SpriteShape drop = uniteShapes(circleShape({kS / 2.0f, 48.0f}, 36.0f),
                                         polygonShape({{kS / 2.0f - 33.0f, 56.0f}, {kS / 2.0f, 118.0f}, {kS / 2.0f + 33.0f, 56.0f}}));
    // The drop is nearly as dark as kInk, so its rim is pale here to keep the edge visible.
    c.fill(grownShape(drop, 4.0f), Vec4(0.9f, 0.85f, 0.7f, 1.0f));
    c.fill(drop, shade(drop, {0.2f, 0.2f, 0.25f, 1.0f}, {0.03f, 0.03f, 0.05f, 1.0f}));
    c.fill(ellipseShape({kS / 2.0f - 14.0f, 56.0f}, {7.0f, 14.0f}), Vec4(0.7f, 0.75f, 0.95f, 0.6f));
    return c.finish("icon oil");
}

SpriteRef missile() {
    SpriteCanvas c(kRaceIconSize, kRaceIconSize);
    // Nose up and to the right, as if just fired.
    const Vec2 tail{30.0f, 30.0f}, nose{100.0f, 100.0f};
    const Vec2 flame = tail - Vec2(16.0f, 16.0f);
    c.fill(capsuleShape(flame, tail, 10.0f), Vec4(1.0f, 0.55f, 0.1f, 0.9f));
    c.fill(capsuleShape(flame + Vec2(4.0f, 4.0f), tail, 5.0f), Vec4(1.0f, 0.95f, 0.5f, 1.0f));
    // The second fin is the first with x and y swapped, a mirror image across the missile's
    // diagonal. They are painted before the hull so that it covers their inner corners.
    const SpriteShape fins = uniteShapes(polygonShape({{22.0f, 52.0f}, {40.0f, 36.0f}, {48.0f, 56.0f}}),
                                         polygonShape({{52.0f, 22.0f}, {36.0f, 40.0f}, {56.0f, 48.0f}}));
    outlined(c, fins, {0.85f, 0.12f, 0.1f, 1.0f}, 3.0f);
    const SpriteShape body = capsuleShape(tail + Vec2(6.0f, 6.0f), nose, 13.0f);
    outlined(c, body, {0.85f, 0.86f, 0.9f, 1.0f}, 3.0f);
    // Cutting the hull with a circle keeps the red inside the hull's edge, so the tip needs no
    // outline of its own.
    c.fill(intersectShapes(body, circleShape(nose, 24.0f)), Vec4(0.85f, 0.12f, 0.1f, 1.0f));
    return c.finish("icon missile");
}

SpriteRef speed() {
    SpriteCanvas c(kRaceIconSize, kRaceIconSize);
    // A lightning bolt over two chevrons.
    const Vec4 blue{0.2f, 0.6f, 1.0f, 1.0f};
    for (float x : {28.0f, 58.0f}) {
        const SpriteShape chevron = polygonShape({{x, 24.0f}, {x + 18.0f, 24.0f}, {x + 46.0f, 64.0f}, {x + 18.0f, 104.0f},
                                                  {x, 104.0f}, {x + 28.0f, 64.0f}});
        outlined(c, chevron, blue, 3.0f);
    }
    const SpriteShape bolt = polygonShape({{70.0f, 122.0f}, {38.0f, 62.0f}, {62.0f, 62.0f}, {50.0f, 6.0f},
                                           {92.0f, 74.0f}, {68.0f, 74.0f}});
    outlined(c, bolt, {1.0f, 0.9f, 0.2f, 1.0f}, 3.0f);
    return c.finish("icon speed");
}

SpriteRef hand() {
    SpriteCanvas c(kRaceIconSize, kRaceIconSize);
    const Vec4 skin{1.0f, 0.82f, 0.66f, 1.0f};
    // A pointing hand: palm, folded fingers, the index finger up and the thumb aside.
    const SpriteShape palm = roundedBoxShape({66.0f, 40.0f}, {26.0f, 26.0f}, 12.0f);
    const SpriteShape index = capsuleShape({58.0f, 60.0f}, {58.0f, 112.0f}, 10.0f);
    const SpriteShape thumb = capsuleShape({44.0f, 40.0f}, {28.0f, 62.0f}, 9.0f);
    const SpriteShape whole = uniteShapes(uniteShapes(palm, index), thumb);
    // Palm, finger and thumb are joined before growing; outlined one by one, they would show ink
    // lines where they meet.
    c.fill(grownShape(whole, 4.0f), kInk);
    c.fill(whole, skin);
    for (float y : {58.0f, 44.0f, 30.0f})  // the folded fingers' creases
        c.fill(capsuleShape({72.0f, y}, {90.0f, y}, 1.5f), Vec4(0.75f, 0.5f, 0.38f, 1.0f));
    c.fill(roundedBoxShape({58.0f, 106.0f}, {5.0f, 4.0f}, 3.0f), Vec4(1.0f, 0.93f, 0.88f, 1.0f));  // the nail
    return c.finish("icon hand");
}

}  // namespace

// The braces fill the struct by position and its members are all SpriteRefs, so the compiler would
// not notice two painters in the wrong order: a new icon needs the same place here and in
// RaceIcons. The static is built once, on the first call.
const RaceIcons& raceIcons() {
    // Small, and a race shows few of them: each is painted when first drawn.
    static const RaceIcons icons{paintedWhenDrawn(star),    paintedWhenDrawn(coin),  paintedWhenDrawn(box),
                                 paintedWhenDrawn(oil),     paintedWhenDrawn(missile), paintedWhenDrawn(speed),
                                 paintedWhenDrawn(hand)};
    return icons;
}

}  // namespace dh
