// Until the menu scene exists, the "Menu" a race returns to: the player's coins and season, and a
// button per track of this season that races it next. The profile is already read by then (the
// first race readied it), so a button only picks the level and loads that race scene.
#pragma once

#include "content/race_scene/race_scene.h"

namespace dh {

class World;

// Registers "Menu" unless a menu scene is registered already.
void registerRaceLobby(World& world, const RaceSceneContent& content = {});

}  // namespace dh
