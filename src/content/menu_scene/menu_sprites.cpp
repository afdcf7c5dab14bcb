/*
 * Paints the menu's icons from simple shapes instead of loading image files. Each draw function
 * fills shapes onto a canvas from back to front, with y pointing up, and finishes it as a named
 * sprite. menuSprites hands these functions to paintedWhenDrawn and keeps the resulting set for
 * the whole run. Frames and panels depend on a size, so they are made on request through
 * repaintable, and panels of the same rounded size share one sprite.
 */
#include "content/menu_scene/menu_sprites.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <tuple>
#include <mutex>
#include <utility>

#include "content/characters/sprite_canvas.h"

namespace dh {
namespace {

constexpr float kPi = 3.14159265f;
const Vec4 kGold{1.0f, 0.78f, 0.16f, 1.0f};
const Vec4 kGoldDark{0.78f, 0.5f, 0.05f, 1.0f};
const Vec4 kWhite{1.0f};

// Ten corners 36 degrees apart, starting straight up and alternating between the two radii: corner
// 0 is a tip at 90 degrees, corner 1 a notch at 126 degrees.
SpriteShape starShape(Vec2 c, float outer, float inner) {
    std::vector<Vec2> corners;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        corners.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return polygonShape(corners);
}

SpriteRef drawStar(bool filled) {
    SpriteCanvas c(96, 96);
    const SpriteShape s = starShape({48, 46}, 44, 19);
    if (filled) {
        // The star grown by 2 goes underneath and shows as a dark rim around the face painted
        // next.
        c.fill(grownShape(s, 2.0f), kGoldDark);
        // Shades from dark gold at the bottom to full gold at y 80 and above; at y 40 the mix is
        // half and half. The clamp keeps the blend within the two colours.
        c.fill(s, [](Vec2 p) { return glm::mix(kGoldDark, kGold, std::clamp(p.y / 80.0f, 0.0f, 1.0f)); });
        c.fill(starShape({44, 54}, 14, 6), Vec4(1.0f, 0.95f, 0.7f, 0.7f));
    } else {
        c.fill(edgeShape(s, 5.0f), Vec4(1.0f, 1.0f, 1.0f, 0.35f));
    }
    c.setMatte(Vec3(kGold));
    return c.finish(filled ? "menu/star" : "menu/starEmpty");
}

SpriteRef drawLock() {
    SpriteCanvas c(96, 96);
    const Vec4 metal{0.85f, 0.86f, 0.9f, 1.0f};
    c.fill(edgeShape(capsuleShape({48, 58}, {48, 70}, 22), 8.0f), metal);
    c.fill(intersectShapes(edgeShape(capsuleShape({48, 58}, {48, 70}, 22), 8.0f), belowShape(50)), Vec4(0.0f));
    // Painted after the shackle: the body reaches from y 8 to 60 and hides the shackle's lower
    // end, so just the arch shows above it.
    c.fill(roundedBoxShape({48, 34}, {34, 26}, 7), Vec4(1.0f, 0.72f, 0.15f, 1.0f));
    c.fill(circleShape({48, 38}, 7), Vec4(0.3f, 0.18f, 0.05f, 1.0f));
    c.fill(roundedBoxShape({48, 27}, {3, 9}, 2), Vec4(0.3f, 0.18f, 0.05f, 1.0f));
    return c.finish("menu/lock");
}

SpriteRef drawCheck() {
    SpriteCanvas c(96, 96);
    c.fill(circleShape({48, 48}, 44), Vec4(0.15f, 0.7f, 0.3f, 1.0f));
    // The two strokes share the point (42, 32), which makes the corner of the tick, and are filled
    // as one shape.
    c.fill(uniteShapes(capsuleShape({26, 50}, {42, 32}, 7), capsuleShape({42, 32}, {72, 66}, 7)), kWhite);
    return c.finish("menu/check");
}

SpriteRef drawCoin() {
    SpriteCanvas c(96, 96);
    c.fill(circleShape({48, 48}, 44), kGoldDark);
    // The face is centred 2 units above the rim's centre, which leaves 6 units of dark edge below
    // and 2 above and gives the coin some thickness.
    c.fill(circleShape({48, 50}, 40), kGold);
    c.fill(edgeShape(circleShape({48, 50}, 30), 4.0f), kGoldDark);
    c.fill(roundedBoxShape({48, 50}, {6, 17}, 3), kGoldDark);
    return c.finish("menu/coin");
}

// Shared by the normal and the season box, which differ in colours and sprite name.
SpriteRef drawBox(const Vec4& body, const Vec4& band, const char* name) {
    SpriteCanvas c(96, 96);
    // Darkens the colour to 65 percent and keeps its alpha. The body is 4 units smaller on each
    // side, so this shade remains as an outline.
    const Vec4 dark = body * Vec4(0.65f, 0.65f, 0.65f, 1.0f);
    c.fill(roundedBoxShape({48, 36}, {38, 28}, 5), dark);
    c.fill(roundedBoxShape({48, 36}, {34, 24}, 4), body);
    c.fill(roundedBoxShape({48, 70}, {42, 10}, 4), body);
    // Comes after body and lid because it runs over both, from y 8 to 88; the two circles on top
    // form the bow.
    c.fill(roundedBoxShape({48, 48}, {8, 40}, 2), band);
    c.fill(circleShape({40, 84}, 9), band);
    c.fill(circleShape({56, 84}, 9), band);
    return c.finish(name);
}

SpriteRef drawBag() {
    SpriteCanvas c(96, 96);
    const Vec4 cloth{0.62f, 0.42f, 0.24f, 1.0f};
    c.fill(ellipseShape({48, 38}, {36, 32}), cloth);
    c.fill(polygonShape({{34, 62}, {62, 62}, {70, 84}, {26, 84}}), cloth);
    // The red tie covers the place where the neck's narrow end runs into the round sack.
    c.fill(roundedBoxShape({48, 64}, {18, 4}, 2), Vec4(0.9f, 0.2f, 0.2f, 1.0f));
    c.fill(starShape({48, 36}, 14, 6), kGold);
    return c.finish("menu/bag");
}

SpriteRef drawArrow(bool left) {
    SpriteCanvas c(96, 96);
    // Mirrors the arrow about x 48. For right the tip is at x 64 and the ends at 34; for left the
    // tip is at 32 and the ends at 62.
    const float s = left ? -1.0f : 1.0f;
    c.fill(uniteShapes(capsuleShape({48 - 14 * s, 20}, {48 + 16 * s, 48}, 9),
                       capsuleShape({48 + 16 * s, 48}, {48 - 14 * s, 76}, 9)),
           kWhite);
    return c.finish(left ? "menu/arrowLeft" : "menu/arrowRight");
}

SpriteRef drawClose() {
    SpriteCanvas c(96, 96);
    c.fill(uniteShapes(capsuleShape({24, 24}, {72, 72}, 9), capsuleShape({24, 72}, {72, 24}, 9)), kWhite);
    return c.finish("menu/close");
}

SpriteRef drawSpinner() {
    SpriteCanvas c(128, 128);
    const Vec2 centre{64, 64};
    // A faint full ring lies beneath, so the track stays visible where the arc is transparent.
    c.fill(edgeShape(circleShape(centre, 56), 12.0f), Vec4(1.0f, 1.0f, 1.0f, 0.18f));
    // A bright arc fading along its length.
    c.fill(edgeShape(circleShape(centre, 56), 12.0f), [centre](Vec2 p) {
        const float a = std::atan2(p.y - centre.y, p.x - centre.x);  // -pi..pi
        // Maps the angle to 0..1, counter-clockwise from the left side. The arc is clear up to
        // 0.55 and then brightens to full at 1: t 0.775 gives alpha 0.5. Past 1 it starts again at
        // 0, which gives the arc its sharp bright end.
        const float t = (a + kPi) / (2.0f * kPi);
        return Vec4(1.0f, 0.62f, 0.15f, t > 0.55f ? (t - 0.55f) / 0.45f : 0.0f);
    });
    return c.finish("menu/spinner");
}

SpriteRef drawSwitch(bool on) {
    SpriteCanvas c(160, 80);
    c.fill(capsuleShape({40, 40}, {120, 40}, 34), on ? Vec4(0.2f, 0.75f, 0.35f, 1.0f) : Vec4(0.35f, 0.37f, 0.42f, 1.0f));
    // The knob's centre is one of the track's two end points. With radius 28 inside 34 it leaves a
    // margin of 6.
    c.fill(circleShape({on ? 120.0f : 40.0f, 40}, 28), kWhite);
    return c.finish(on ? "menu/switchOn" : "menu/switchOff");
}

SpriteRef drawWifi() {
    SpriteCanvas c(128, 128);
    const Vec4 ink{1.0f, 0.55f, 0.1f, 1.0f};
    for (float r : {24.0f, 48.0f, 72.0f}) {
        SpriteShape ring = edgeShape(circleShape({64, 20}, r), 10.0f);
        // Cuts the ring to a wedge of 90 degrees opening upwards from the common centre. The far
        // corners lie outside the canvas so that the wedge's top edge doesn't clip the largest
        // ring.
        ring = intersectShapes(ring, polygonShape({{64, 20}, {-60, 144}, {188, 144}}));
        c.fill(ring, ink);
    }
    c.fill(circleShape({64, 22}, 10), ink);
    return c.finish("menu/wifi");
}

SpriteRef drawDot() {
    SpriteCanvas c(64, 64);
    c.fill(circleShape({32, 32}, 30), kWhite);
    return c.finish("menu/dot");
}

SpriteRef drawTrophy() {
    SpriteCanvas c(96, 96);
    c.fill(roundedBoxShape({48, 14}, {24, 6}, 2), kGoldDark);
    c.fill(roundedBoxShape({48, 28}, {6, 10}, 2), kGold);
    c.fill(edgeShape(circleShape({24, 64}, 12), 5.0f), kGold);
    c.fill(edgeShape(circleShape({72, 64}, 12), 5.0f), kGold);
    // Painted after the handle rings so that it covers their inner parts. The circle is cut flat
    // at y 84, and the rim filled next, from 75 to 85, covers the cut.
    c.fill(intersectShapes(circleShape({48, 62}, 28), belowShape(84)), kGold);
    c.fill(roundedBoxShape({48, 80}, {28, 5}, 2), kGold);
    c.fill(starShape({48, 60}, 11, 5), Vec4(1.0f, 0.95f, 0.7f, 1.0f));
    return c.finish("menu/trophy");
}

}  // namespace

const MenuSprites& menuSprites() {
    // A function-local static is set up once, on the first call, even if several threads arrive
    // together. The returned reference stays valid afterwards.
    static const MenuSprites sprites = [] {
        MenuSprites s;
        s.star = paintedWhenDrawn([] { return drawStar(true); });
        s.starEmpty = paintedWhenDrawn([] { return drawStar(false); });
        s.lock = paintedWhenDrawn([] { return drawLock(); });
        s.check = paintedWhenDrawn([] { return drawCheck(); });
        s.coin = paintedWhenDrawn([] { return drawCoin(); });
        s.box = paintedWhenDrawn([] { return drawBox({0.85f, 0.45f, 0.15f, 1.0f}, {1.0f, 0.85f, 0.3f, 1.0f}, "menu/box"); });
        s.seasonBox =
            paintedWhenDrawn([] { return drawBox({0.45f, 0.2f, 0.7f, 1.0f}, {1.0f, 0.8f, 0.2f, 1.0f}, "menu/seasonBox"); });
        s.bag = paintedWhenDrawn([] { return drawBag(); });
        s.arrowLeft = paintedWhenDrawn([] { return drawArrow(true); });
        s.arrowRight = paintedWhenDrawn([] { return drawArrow(false); });
        s.close = paintedWhenDrawn([] { return drawClose(); });
        s.spinner = paintedWhenDrawn([] { return drawSpinner(); });
        s.switchOn = paintedWhenDrawn([] { return drawSwitch(true); });
        s.switchOff = paintedWhenDrawn([] { return drawSwitch(false); });
        s.wifi = paintedWhenDrawn([] { return drawWifi(); });
        s.dot = paintedWhenDrawn([] { return drawDot(); });
        s.trophy = paintedWhenDrawn([] { return drawTrophy(); });
        return s;
    }();
    return sprites;
}

SpriteRef roundedFrameSprite(const Vec2& size, float width, float cornerRadius) {
    // Drawn at half size: a frame is thin.
    const int w = std::max(8, static_cast<int>(std::lround(size.x / 2.0f)));
    // The lower limit of 8 pixels keeps very small or zero sizes drawable.
    const int h = std::max(8, static_cast<int>(std::lround(size.y / 2.0f)));
    // Captures by value, because the painting function may be needed after this call has returned.
    // Unlike panels, frames aren't cached, so each call makes a new sprite; keep the result
    // instead of asking again.
    return repaintable([w, h, width, cornerRadius] {
        SpriteCanvas c(w, h);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // The radius is halved like the size and kept a pixel short of half the shorter side: a 70
        // by 70 canvas allows at most 34.
        const float radius = std::min(cornerRadius / 2.0f, 0.5f * std::min(fw, fh) - 1.0f);
        c.fill(edgeShape(roundedBoxShape({fw / 2, fh / 2}, {fw / 2 - 0.5f, fh / 2 - 0.5f}, radius), width / 2.0f),
               kWhite);
        c.setMatte(Vec3(1.0f));
        return c.finish("menu/frame");
    });
}

SpriteRef roundedPanelSprite(const Vec2& size, float cornerRadius) {
    // A quarter of the canvas size is plenty: the renderer filters it up smoothly.
    const int w = std::max(8, static_cast<int>(std::lround(size.x / 4.0f)));
    const int h = std::max(8, static_cast<int>(std::lround(size.y / 4.0f)));
    // The rounded values form the cache key, so nearly equal sizes share a sprite. A 1000 by 820
    // panel with radius 30 becomes 250 by 205 with radius 8.
    const int r = std::max(2, static_cast<int>(std::lround(cornerRadius / 4.0f)));
    static std::mutex guard;
    static std::map<std::tuple<int, int, int>, SpriteRef> cache;
    // Held until the return, because both the lookup and the filling of a new slot touch the
    // shared map.
    const std::lock_guard<std::mutex> lock(guard);
    // An unknown key gets an empty slot, which the next test tells from a filled one. Entries are
    // never removed, so the cache grows with the number of different sizes.
    SpriteRef& slot = cache[{w, h, r}];
    if (slot) return slot;
    slot = repaintable([w, h, r] {
        SpriteCanvas c(w, h);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Limits the radius on small panels: at 8 by 8 pixels it can be 3 at most.
        const float radius = std::min(static_cast<float>(r), 0.5f * std::min(fw, fh) - 1.0f);
        c.fill(roundedBoxShape({fw / 2, fh / 2}, {fw / 2 - 0.5f, fh / 2 - 0.5f}, radius), kWhite);
        c.setMatte(Vec3(1.0f));
        return c.finish("menu/panel");
    });
    return slot;
}

}  // namespace dh
