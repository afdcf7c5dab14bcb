// The car catalogue: the menu's constant tables of each car's displayed figures and the per-level
// tables of bonus cars and opening days, and the fragment arithmetic of the garage. Car numbers
// 0..13 are the normal cars, 14..22 the special cars.
#pragma once

#include <array>
#include <cstdint>

namespace dh {

struct CarCatalogue {
    static constexpr int kCars = 23;
    static constexpr int kLevels = 15;

    // Display values (index = car number); the race takes its driving from the car model.
    static constexpr std::array<float, kCars> carsVelocity{8.4f, 8.6f, 8.0f, 8.2f, 8.5f, 9.2f, 8.5f, 8.4f,
                                                           9.0f, 8.4f, 8.7f, 9.4f, 8.4f, 8.6f, 9.2f, 9.6f,
                                                           9.2f, 9.0f, 9.4f, 9.6f, 9.8f, 10.0f, 10.0f};
    static constexpr std::array<float, kCars> carsAngularVelocity{2.9f, 2.0f, 3.2f, 3.0f, 12.0f, 4.0f, 9.8f, 6.4f,
                                                                  4.2f, 7.8f, 9.0f, 5.2f, 6.8f, 8.2f, 8.2f, 4.6f,
                                                                  9.2f, 7.6f, 9.2f, 7.8f, 7.4f, 6.4f, 6.4f};
    static constexpr std::array<float, kCars> carScalateAV{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.1f,
                                                           0.2f, 0.2f, 0.2f, 0.1f, 0.1f, 0.2f, 0.2f, 0.1f,
                                                           0.4f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    static constexpr std::array<std::int32_t, kCars> carsWeight{800,  900,  1200, 1100, 2400, 1000, 2600, 1600,
                                                                1000, 2500, 2500, 800,  2400, 2200, 1600, 1000,
                                                                4200, 3000, 1800, 2200, 2000, 1000, 1000};

    // Per level (index = level - 1): the three bonus cars and the days after the season start
    // at which the level opens.
    static constexpr std::array<int, kLevels> bonus1{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18};
    static constexpr std::array<int, kLevels> bonus2{14, 15, 16, 17, 18, 14, 15, 16, 17, 18, 14, 15, 16, 17, 21};
    static constexpr std::array<int, kLevels> bonus3{19, 20, 21, 22, 19, 20, 21, 22, 19, 20, 21, 22, 19, 20, 22};
    static constexpr std::array<int, kLevels> Unlocks{0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    // Fragments used up by reaching level L: 1 to unlock, 2 more for level 2, 4 for each further.
    static constexpr int fragmentsSpent(int level) { return level <= 0 ? 0 : level == 1 ? 1 : 4 * level - 5; }
    // Fragments the next level needs.
    static constexpr int fragmentsNeeded(int level) { return level <= 0 ? 1 : level == 1 ? 2 : 4; }
    // A box gives no more fragments of a car that has this many (enough for level 10).
    static constexpr int kFragmentsFull = 35;
};

// The profile's level and fragments of car `n`; 0 for a car the profile does not list.
int carLevelOf(int n);
int carFragmentsOf(int n);

}  // namespace dh
