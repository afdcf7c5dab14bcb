// Removes its own object `time` seconds after it starts: short-lived effects carry it (the
// pickup's take effect, blood, explosions).
#pragma once

#include "engine/component.h"

namespace dh {

class destroy : public Component {
public:
    float time = 1.0f;  // seconds

    void start() override;
};

}  // namespace dh
