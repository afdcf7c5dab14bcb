// What the last rendered frame cost and held; the developer overlay and the benchmark show it.
#pragma once

#include "engine/math.h"

namespace dh {

struct FrameStats {
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int meshDrawCalls = 0;  // small meshes of one look share one
    long long triangles = 0;
    int labels = 0;
    int uiElements = 0;
    int quadDrawCalls = 0;
    Vec2 sceneSize{0.0f};  // pixels of the 3D pass after the resolution scale
    // Milliseconds of wall time per pass. They include the GPU's work only when the renderer waits
    // for it after each pass (Renderer::Options::waitForGpuEachPass); otherwise they are the cost of
    // issuing the commands.
    double sceneMs = 0.0;
    double uiMs = 0.0;
    double totalMs = 0.0;
};

}  // namespace dh
