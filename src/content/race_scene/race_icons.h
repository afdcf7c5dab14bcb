// The pictures the race screens show, drawn in code like the portraits: result stars, the coin of
// the reward, the loot box, the three power icons of the roulette (oil, missile, speed) and the
// steering hint's hand. Each is made on first use and kept; the same call gives the same pixels.
#pragma once

#include "engine/assets/sprite.h"

namespace dh {

struct RaceIcons {
    SpriteRef star;
    SpriteRef coin;
    SpriteRef box;
    SpriteRef oil;
    SpriteRef missile;
    SpriteRef speed;
    SpriteRef hand;
};

inline constexpr int kRaceIconSize = 128;  // pixels, square

const RaceIcons& raceIcons();

}  // namespace dh
