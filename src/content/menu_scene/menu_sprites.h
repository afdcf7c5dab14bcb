// The menu's pictures drawn in code: rounded panel and button backgrounds, icons (star, lock,
// check, coin, box, bag, arrows, close), the loading spinner, the switch states and the tutorial
// hand. White shapes are tinted by the image colour; coloured ones carry their own paint.
#pragma once

#include "engine/assets/sprite.h"
#include "engine/math.h"

namespace dh {

struct MenuSprites {
    SpriteRef star;       // gold five-point star
    SpriteRef starEmpty;  // its outline, for a star not earned
    SpriteRef lock;
    SpriteRef check;      // green disc with a tick
    SpriteRef coin;
    SpriteRef box;        // ordinary loot box
    SpriteRef seasonBox;  // season box
    SpriteRef bag;
    SpriteRef arrowLeft, arrowRight;  // white, tinted
    SpriteRef close;      // white cross, tinted
    SpriteRef spinner;    // ring with a bright arc
    SpriteRef switchOn, switchOff;
    SpriteRef wifi;       // the connection icon of the internet panel
    SpriteRef dot;        // white disc: page lights, badges
    SpriteRef trophy;
};

// Drawn once per process, on the first call.
const MenuSprites& menuSprites();

// A white rounded rectangle for a panel or button of `size` canvas units (drawn at a fraction of
// that size, so corners stay round whatever the aspect), cached by size.
SpriteRef roundedPanelSprite(const Vec2& size, float cornerRadius = 28.0f);
// Its outline only, `width` canvas units wide: the frame on a chosen button.
SpriteRef roundedFrameSprite(const Vec2& size, float width, float cornerRadius = 24.0f);

}  // namespace dh
