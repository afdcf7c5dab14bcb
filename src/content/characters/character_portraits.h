// Portraits of the character wardrobe for the menu and the race results: one picture per head
// and per body item of each gender, drawn in code to match the podium figures (same colours per
// item, the male's flat-top hair and square shirt, the female's long hair and rounded top).
#pragma once

#include "engine/assets/asset_catalog.h"

namespace dh {

inline constexpr int kPortraitSize = 128;  // pixels, square

// References as the race scene and the menu list them: "head/m/N", "head/f/N" (N = 0..29),
// "body/m/N", "body/f/N" (N = 0..25).
AssetRef headPortraitRef(bool male, int head);
AssetRef bodyPortraitRef(bool male, int body);

// Registers all 2 x (30 + 26) portraits; each is drawn on its first request.
void registerCharacterSprites(AssetCatalog& catalog);

// Drawn at once. Item numbers outside the wardrobe wrap around.
SpriteRef makeHeadPortrait(bool male, int head);
SpriteRef makeBodyPortrait(bool male, int body);

}  // namespace dh
