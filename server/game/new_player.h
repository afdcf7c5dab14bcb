// The record getPlayer creates: a starting kit that lets a new player race and open loot at once.
#pragma once

#include <cstdint>
#include <string>

#include "server/game/game_config.h"
#include "server/game/player_record.h"

namespace dh::server {

// One car at level 1 (with the fragment that unlocked it), head 0 and body 0 owned and worn, the kit's coins,
// ordinary boxes and bags, the name "player" (the game's first-run name) and an empty board of `season`.
PlayerRecord newPlayer(const StartingKit& kit, std::string deviceId, std::string alias, int season,
                       std::int64_t nowMs);

}  // namespace dh::server
