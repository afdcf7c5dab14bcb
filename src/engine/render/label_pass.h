// Draws every active TextLabel as a camera-facing text in the 3D scene, with a soft shadow so it
// reads over any background. Depth-tested (a wall hides a name) but not depth-written.
//
// Labels are laid out on screen before they are drawn, nearest first: a label shrinks with its
// distance but never grows past kMaxScreenHeight of the screen (one close behind the camera stays
// a name, not a banner), one smaller than kMinPixels or cut by the screen's edge is left out, none
// is drawn in the top band kClearTop that the race's standing sits in, and one that would cover
// most of a nearer label is left out rather than stacked over it.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/render/scene_view.h"

namespace dh {

class World;
class Font;
class QuadBatch;
class TextLabel;

class LabelPass {
public:
    static constexpr float kMaxScreenHeight = 0.032f;  // of the screen height, per line
    static constexpr float kMinPixels = 9.0f;          // smaller is unreadable
    static constexpr float kClearTop = 0.14f;          // of the screen height, from the top
    static constexpr float kMostOverlap = 0.3f;        // share of a label's box another may cover

    // A label's place on screen (pixels, origin bottom-left) and its height in world units.
    struct Placed {
        const TextLabel* label = nullptr;
        Vec3 anchor{0.0f};
        float height = 0.0f;
        Vec2 min{0.0f}, max{0.0f};
    };
    // Which labels are drawn, and how big: the layout rules above.
    static std::vector<Placed> layout(const World& world, const SceneView& view, const Font& font);

    // Returns the number of labels drawn.
    int draw(const World& world, const SceneView& view, const Font& font, GLuint fontTexture, QuadBatch& batch);
};

}  // namespace dh
