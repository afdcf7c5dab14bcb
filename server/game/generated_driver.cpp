/*
 * Derives a driver's look and board from a seed, storing nothing. The board is recomputed from the
 * elapsed time on every call, so the order of the random draws is part of the result: adding,
 * removing or moving a draw changes existing drivers.
 */
#include "server/game/generated_driver.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "server/game/catalogue.h"
#include "server/game/seeded_random.h"

namespace dh::server {
namespace {

constexpr std::array<const char*, 24> kSyllables = {"ka", "ro", "mi",  "zen", "dax", "lu", "vor", "ti",
                                                    "bek", "sol", "rin", "jax", "mo",  "fel", "ny", "quo",
                                                    "ar",  "el",  "is",  "ur",  "ves", "ta", "gor", "li"};
constexpr std::int64_t kHourMs = 3'600'000;

}  // namespace

DriverLook generatedLook(std::uint64_t seed) {
    SeededRandom random(seed);
    DriverLook look;
    const int syllables = random.between(2, 3);
    for (int i = 0; i < syllables; ++i) look.name += kSyllables[random.below(kSyllables.size())];
    // The syllables are lower-case ASCII, so this makes a capital. Names run from 4 letters to 9
    // plus two digits, 11 characters, within the name rule's 3 to 12.
    look.name[0] = static_cast<char>(look.name[0] - 'a' + 'A');
    if (random.below(10) < 3) {
        const int number = random.between(10, 99);
        look.name.push_back(static_cast<char>('0' + number / 10));
        look.name.push_back(static_cast<char>('0' + number % 10));
    }
    look.gender.assign(1, random.below(2) == 0 ? 'm' : 'f');
    look.head = random.between(0, kHeads - 1);
    look.body = random.between(0, kBodies - 1);
    return look;
}

std::vector<int> generatedBoard(std::uint64_t seed, int bracket, std::int64_t elapsedMs) {
    const double skill = 0.55 + 0.12 * std::clamp(bracket, 0, 6);
    std::vector<int> board(kLevels, 0);
    for (int level = 0; level < kLevels; ++level) {
        // A generator per level keeps the early exits below from shifting the draws of later
        // levels.
        SeededRandom random(seed ^ (std::uint64_t(level + 1) * 0xD1B54A32D192ED03ull));
        const double target = skill * random.between(1800, 4800);
        std::int64_t at = kUnlockDays[static_cast<std::size_t>(level)] * kDayMs + random.between(2, 40) * kHourMs;
        if (elapsedMs < at) continue;
        double share = random.between(55, 80) / 100.0;
        for (int step = 0; step < 4; ++step) {
            at += random.between(10, 60) * kHourMs;
            // The gain closes part of the gap to the target: share 0.60 with gain 0.50 becomes
            // 0.80. The fourth step closes it fully.
            const double gain = step == 3 ? 1.0 : random.between(30, 70) / 100.0;
            if (elapsedMs < at) break;
            share += (1.0 - share) * gain;
        }
        board[static_cast<std::size_t>(level)] = static_cast<int>(std::lround(target * share));
    }
    return board;
}

}  // namespace dh::server
