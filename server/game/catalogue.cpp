/*
 * Computes upgrade costs, score thresholds and rewards from a level or place, without any state.
 */
#include "server/game/catalogue.h"

namespace dh::server {

bool isSpecialCar(int car) { return car >= kFirstSpecialCar && car < kCars; }

int fragmentsSpent(int level) {
    if (level <= 0) return 0;
    if (level == 1) return 1;
    // Running sum of fragmentsForNext: 1, 1 + 2 = 3, then 4 more per level, so level 3 gives 7.
    return 4 * level - 5;
}

int fragmentsForNext(int level) {
    if (level <= 0) return 1;
    if (level == 1) return 2;
    return 4;
}

std::int64_t upgradePrice(int level) {
    // Going from level 2 to 3 costs 4 * 3 * 1000 = 12000 coins.
    return std::int64_t{fragmentsForNext(level)} * (std::int64_t{level} + 1) * 1000;
}

int boxScore(int level) {
    if (level <= 2) return 2000;
    if (level <= 5) return 3000;
    return 4000;
}

int placeScore(int place) {
    switch (place) {
        case 1: return 2000;
        case 2: return 1000;
        case 3: return 500;
        default: return 0;
    }
}

SeasonReward seasonReward(int place) {
    switch (place) {
        case 0: return {20000, 2};
        case 1: return {15000, 1};
        case 2: return {10000, 0};
        default: return {};
    }
}

}  // namespace dh::server
