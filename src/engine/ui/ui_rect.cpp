/*
 * Derives a centred rectangle from the Transform and size, and tests canvas points against it.
 */
#include "engine/ui/ui_rect.h"

#include <cmath>

#include "engine/game_object.h"

namespace dh {

Vec2 UiRect::centre() const {
    const Vec3 p = transform().position();
    return {p.x, p.y};
}

Vec2 UiRect::scaledSize() const {
    const Vec3 s = transform().lossyScale();
    // A mirrored object (negative scale) keeps a positive extent.
    return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

bool UiRect::contains(const Vec2& point) const {
    const Vec2 half = scaledSize() * 0.5f;
    // Without this, a zero-sized rectangle would still contain its own centre.
    if (half.x <= 0.0f || half.y <= 0.0f) return false;
    const Vec2 d = point - centre();
    return std::fabs(d.x) <= half.x && std::fabs(d.y) <= half.y;
}

}  // namespace dh
