// Loot, purchases for coins, the garage, the character and the rating: each checks the record, then changes it.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "server/game/game_config.h"
#include "server/game/outcome.h"
#include "server/game/player_record.h"

namespace dh::server {

// kind "box1" | "box2": item is a car still winnable from that box; "bagH" | "bagB": a head or body a bag
// can still give. Box: one box fewer, one fragment more. Bag: the bag count drops to 0, the item is owned.
Outcome<PlayerRecord> openItem(const PlayerRecord& record, std::string_view kind, int item);

// kind "box1" (10000 coins) or "bag" (5000 coins); the player needs strictly more than the price.
Outcome<PlayerRecord> buyItem(const PlayerRecord& record, std::string_view kind);

// Name by the name rule, gender "m" or "f", an owned head and body.
Outcome<PlayerRecord> saveCharacter(const PlayerRecord& record, std::string_view name, std::string_view gender,
                                    int head, int body);

// One level up: enough fragments, `cost` exactly the upgrade price, money at least that price.
Outcome<PlayerRecord> saveCar(const PlayerRecord& record, int car, int cost);

// 1: the rating was asked (0 -> 1). 2: rated, one ordinary box, once.
Outcome<PlayerRecord> rate(const PlayerRecord& record, int value);

// Purchase grants; refused (Forbidden) unless config.purchaseGrants.
Outcome<PlayerRecord> purchaseCar(const PlayerRecord& record, const GameConfig& config, int car, int amount);
Outcome<PlayerRecord> purchaseMoney(const PlayerRecord& record, const GameConfig& config, int pack);
Outcome<PlayerRecord> purchaseBox(const PlayerRecord& record, const GameConfig& config, int count);
Outcome<PlayerRecord> purchaseBag(const PlayerRecord& record, const GameConfig& config, int count);

// Adds coins within the wire's int range: a reward is capped there, a purchase beyond it is refused.
std::int64_t cappedMoney(std::int64_t money, std::int64_t add);

// Box, bag and fragment counts stay at or below this, so the game's own "+ 1" still fits its int.
inline constexpr int kMaxCount = std::numeric_limits<std::int32_t>::max() - 1;
// Adds to a count, capped at kMaxCount (a reward beyond it is not given).
int cappedCount(int count, int add);

}  // namespace dh::server
