/*
 * Builds a first record from the starting kit; the item lists get their full size before anything
 * is indexed.
 */
#include "server/game/new_player.h"

#include <utility>

#include "server/game/catalogue.h"

namespace dh::server {

PlayerRecord newPlayer(const StartingKit& kit, std::string deviceId, std::string alias, int season,
                       std::int64_t nowMs) {
    PlayerRecord r;
    r.deviceId = std::move(deviceId);
    r.alias = std::move(alias);
    r.createdMs = nowMs;
    r.name = "player";
    r.gender = "m";
    r.heads.assign(kHeads, 0);
    r.bodies.assign(kBodies, 0);
    r.heads[0] = 1;
    r.bodies[0] = 1;
    r.money = kit.money;
    r.boxes1 = kit.boxes1;
    r.bags = kit.bags;
    r.cars.assign(kCars, 0);
    r.fragments.assign(kCars, 0);
    // A kit car outside 0..22 falls back to car 0.
    const int car = (kit.car >= 0 && kit.car < kCars) ? kit.car : 0;
    r.cars[static_cast<std::size_t>(car)] = 1;
    // Matches level 1, so saveCar finds no fragments left over and the next level needs two more.
    r.fragments[static_cast<std::size_t>(car)] = fragmentsSpent(1);
    r.seasonPlayer = season;
    r.board.assign(kLevels, 0);
    return r;
}

}  // namespace dh::server
