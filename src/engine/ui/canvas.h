// Root of a UI tree. Everything below it is laid out in canvas units of kReferenceSize and
// drawn over the 3D scene; canvases with a higher sortingOrder are drawn, and hit, on top.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class Canvas : public Component {
public:
    static constexpr Vec2 kReferenceSize{1920.0f, 1080.0f};
    int sortingOrder = 0;
};

// Letterboxed mapping between window pixels (origin bottom-left) and canvas units.
struct CanvasMapping {
    Vec2 screen{1920.0f, 1080.0f};
    float scale() const;
    Vec2 offset() const;  // pixels of the bars on the left and bottom
    Vec2 toCanvas(const Vec2& screenPoint) const;
    Vec2 toScreen(const Vec2& canvasPoint) const;
};

}  // namespace dh
