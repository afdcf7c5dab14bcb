// Draws the UI over the 3D image: canvases by sorting order, each tree depth first in sibling
// order (later on top), with the canvas letterboxed into the target. Images are tinted sprites
// (plain rectangles without one), texts are laid out in their rectangles, input fields show
// their text (or placeholder) and a caret while focused. Rotation and scale of every object up
// the tree apply, so slide and pop-up tweens show as they run.
#pragma once

#include <epoxy/gl.h>

#include "engine/math.h"

namespace dh {

class World;
class GameObject;
class Font;
class QuadBatch;
class TextureCache;

class UiPass {
public:
    // Returns the number of UI elements drawn.
    int draw(const World& world, const Vec2& targetSize, const Font& font, GLuint fontTexture, QuadBatch& batch,
             TextureCache& textures);

private:
    void drawTree(GameObject& o, const World& world);

    const Font* font_ = nullptr;
    GLuint fontTexture_ = 0;
    QuadBatch* batch_ = nullptr;
    TextureCache* textures_ = nullptr;
    int drawn_ = 0;
};

}  // namespace dh
