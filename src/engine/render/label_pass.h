// Draws every active TextLabel as a camera-facing text in the 3D scene, with a soft shadow so it
// reads over any background. Depth-tested (a wall hides a name) but not depth-written.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/scene_view.h"

namespace dh {

class World;
class Font;
class QuadBatch;

class LabelPass {
public:
    // Returns the number of labels drawn.
    int draw(const World& world, const SceneView& view, const Font& font, GLuint fontTexture, QuadBatch& batch);
};

}  // namespace dh
