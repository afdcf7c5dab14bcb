// The rectangle of a UI object. The object's Transform gives its centre in canvas units
// (the canvas spans 0..1920 x 0..1080, origin bottom-left, y up); size is scaled by the
// object's lossy scale, so a pop-up at scale (0,0,0) covers nothing.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class UiRect : public Component {
public:
    Vec2 size{100.0f, 100.0f};  // canvas units

    // Centre and extent on the canvas, after scale.
    Vec2 centre() const;
    Vec2 scaledSize() const;
    bool contains(const Vec2& canvasPoint) const;
};

}  // namespace dh
