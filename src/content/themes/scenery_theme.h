// The look of a track's surroundings by its theme: five skies with the light and fog that belong to
// each (a track's `sky` picks the one of its scene), the ground, the walls and the props standing
// beside the road. The meadow is the look of a track file without a theme.
#pragma once

#include <array>

#include "content/skies.h"
#include "content/tracks/track_file.h"
#include "engine/assets/sprite.h"
#include "engine/math.h"

namespace dh {

class World;
class GameObject;
class Random;

// Sky `sky` (0..4, wrapped) of the theme with its sun, ambient and fog: noon, dawn, overcast,
// dusk and night of that place (the meadow keeps its five skies of skies.h).
SkyPreset themeSky(SceneryTheme theme, int sky);
// The five skies a race draws from: that sky with more or fewer clouds, the same light.
std::array<SkyRef, 5> themeSkyVariants(SceneryTheme theme, int sky);

// A tiling texture of the ground below and around the road.
SpriteRef makeThemeGround(SceneryTheme theme);
Vec4 themeWallColour(SceneryTheme theme);

// One roadside prop (the n-th along the road), standing on y = 0 of its own origin, tagged
// "obstacle"; the caller places and turns it.
GameObject* buildThemeProp(World& world, SceneryTheme theme, Random& random, int n, GameObject* parent);
// How far the n-th prop reaches out from its origin, so it stands clear of the road.
float themePropReach(SceneryTheme theme, int n);

}  // namespace dh
