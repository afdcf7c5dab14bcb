// What the renderer reads about the scene as a whole: the sky, the ambient light, the fog and the
// resolution scale of the 3D pass. Headless worlds keep it too, so game code can set it freely.
// A scene unload puts the sky, ambient and fog back to their defaults; the resolution scale is a
// device setting and stays.
#pragma once

#include "engine/engine_system.h"
#include "engine/math.h"
#include "engine/render_model/sky_material.h"

namespace dh {

class RenderSettings : public EngineSystem {
public:
    SkyRef sky;                          // nullptr: the background is clearColor
    Vec3 clearColor{0.2f, 0.2f, 0.25f};
    float ambientIntensity = 0.45f;      // hemisphere light from the sky and ground colours
    float fogStart = 80.0f;              // world units from the camera; fog colour = sky horizon
    float fogEnd = 400.0f;               // fogEnd <= fogStart turns fog off

    // A level, opaque floor the scene draws everywhere inside [min, max] (x and z) at `height`:
    // the sky below the horizon is then drawn only as far down as it can show past the floor's
    // edge, so the pixels the floor covers are not depth-tested twice.
    struct Floor {
        bool present = false;
        float height = 0.0f;
        Vec2 min{0.0f}, max{0.0f};
    };
    Floor floor;

    // Share of the window's pixels the 3D pass renders at (0.5 renders a quarter of the pixels and
    // scales up); the UI is always drawn at full resolution. Clamped to [0.25, 1].
    void setResolutionScale(float scale);
    float resolutionScale() const { return resolutionScale_; }

    void sceneUnloading() override;

private:
    float resolutionScale_ = 1.0f;
};

}  // namespace dh
