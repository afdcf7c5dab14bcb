// The game's fixed tables that the server checks again: cars, character items, levels, prices, rewards.
#pragma once

#include <array>
#include <cstdint>

namespace dh::server {

inline constexpr int kCars = 23;          // 0..22
inline constexpr int kFirstSpecialCar = 14;  // 0..13 normal, 14..22 special
inline constexpr int kHeads = 30;
inline constexpr int kBodies = 26;
inline constexpr int kBagHeads = 22;      // bags give heads 0..21 only
inline constexpr int kBagBodies = 15;     // and bodies 0..14 only
inline constexpr int kLevels = 15;        // per season
inline constexpr int kTracks = 30;        // track numbers 0..29
inline constexpr int kMaxBoxFragments = 34;  // a car with more fragments than this gets none from boxes

inline constexpr std::int64_t kBoxPrice = 10000;  // the buyer needs strictly more
inline constexpr std::int64_t kBagPrice = 5000;
inline constexpr std::int64_t kDayMs = 86'400'000;

// Per level 0..14: the three bonus cars and the days after the season start at which it opens.
inline constexpr std::array<std::array<int, 3>, kLevels> kBonusCars = {{
    {0, 14, 19}, {1, 15, 20}, {2, 16, 21}, {3, 17, 22}, {4, 18, 19}, {5, 14, 20}, {6, 15, 21}, {7, 16, 22},
    {8, 17, 19}, {9, 18, 20}, {10, 14, 21}, {11, 15, 22}, {12, 16, 19}, {13, 17, 20}, {18, 21, 22},
}};
inline constexpr std::array<int, kLevels> kUnlockDays = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

bool isSpecialCar(int car);

// Fragment arithmetic of a car at `level` (0 = not owned).
int fragmentsSpent(int level);    // 0, 1, 3, then 4 * level - 5
int fragmentsForNext(int level);  // 1, 2, then 4
std::int64_t upgradePrice(int level);  // fragmentsForNext * (level + 1) * 1000

// Best score a level (0-based) needs for its box: 2000 for levels 0..2, 3000 for 3..5, 4000 after.
int boxScore(int level);
// Place 1..8 -> 2000, 1000, 500, then 0.
int placeScore(int place);

struct SeasonReward {
    std::int64_t coins = 0;
    int seasonBoxes = 0;
};
// Final place 0..7 in the group (0 = first): 20000 + 2 boxes, 15000 + 1 box, 10000, then nothing.
SeasonReward seasonReward(int place);

}  // namespace dh::server
