// A text drawn over a 3D object (a name over a car), always facing the camera.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class TextLabel : public Component {
public:
    std::string text;
    Vec3 offset{0.0f, 1.5f, 0.0f};  // from the object's position, world units
    float height = 0.4f;            // world units per line
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};

    Vec3 anchor() const;  // world point the label centres on
};

}  // namespace dh
