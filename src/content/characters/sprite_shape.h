// Flat shapes for pictures drawn in code, as signed distances: negative inside, in pixels, so a
// one-pixel ramp across the edge gives anti-aliasing for free. x right, y up.
#pragma once

#include <functional>
#include <vector>

#include "engine/math.h"

namespace dh {

struct SpriteShape {
    std::function<float(Vec2)> distance;
    Vec2 min{0.0f}, max{0.0f};  // box holding every point with distance <= 0
};

SpriteShape circleShape(Vec2 centre, float radius);
SpriteShape ellipseShape(Vec2 centre, Vec2 radii);  // distance approximate off the edge
SpriteShape roundedBoxShape(Vec2 centre, Vec2 halfSize, float cornerRadius);
// A segment from a to b thickened by radius (a stadium when upright).
SpriteShape capsuleShape(Vec2 a, Vec2 b, float radius);
// Any simple polygon, corners in either winding.
SpriteShape polygonShape(std::vector<Vec2> corners);
// Everything below the line y = top (for cutting other shapes).
SpriteShape belowShape(float top);
SpriteShape aboveShape(float bottom);

SpriteShape intersectShapes(SpriteShape a, SpriteShape b);
SpriteShape subtractShape(SpriteShape from, SpriteShape cut);
SpriteShape uniteShapes(SpriteShape a, SpriteShape b);
// Grown outwards by `by` pixels (negative shrinks): an outline is the grown shape drawn first.
SpriteShape grownShape(SpriteShape s, float by);
// A band `width` pixels wide along the edge.
SpriteShape edgeShape(SpriteShape s, float width);

}  // namespace dh
