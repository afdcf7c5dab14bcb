/*
 * Fits the whole canvas inside the window, so the smaller axis ratio sets the scale.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

namespace dh {

float CanvasMapping::scale() const {
    return std::min(screen.x / Canvas::kReferenceSize.x, screen.y / Canvas::kReferenceSize.y);
}

// A 1920 x 1200 window gives scale 1 and offset (0, 60).
Vec2 CanvasMapping::offset() const { return (screen - Canvas::kReferenceSize * scale()) * 0.5f; }

Vec2 CanvasMapping::toCanvas(const Vec2& p) const { return (p - offset()) / scale(); }

Vec2 CanvasMapping::toScreen(const Vec2& c) const { return c * scale() + offset(); }

}  // namespace dh
