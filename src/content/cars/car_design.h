// The 23 cars as content: how each looks (shape, colours) and how it drives (the car asset values
// the race reads). The garage's figures are the menu's catalogue; the race values are derived
// from them by one monotone rule each, so a car the garage shows as faster or better handling is
// faster or handles better on the track, at every upgrade level.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math.h"

namespace dh {

inline constexpr int kCarCount = 23;

// Body styles; each gives its own silhouette.
enum class CarShape : std::uint8_t { hatch, coupe, muscle, pickup, buggy, van, wedge, racer };

struct CarLook {
    CarShape shape = CarShape::hatch;
    float length = 4.0f;      // metres, bumper to bumper
    float width = 2.0f;
    float bodyHeight = 0.6f;  // lower body, above its bottom
    float clearance = 0.35f;  // ground to body bottom
    float cabinHeight = 0.5f;
    float wheelRadius = 0.4f;
    Vec4 paint{1.0f};         // body colour, RGBA 0..1
    Vec4 trim{0.15f, 0.15f, 0.17f, 1.0f};  // bumpers, spoiler, bars
    bool spoiler = false;
};

// The figures the garage shows (menu catalogue): speed x10, control, control per level, weight.
struct CarFigures {
    float velocity;      // 8 .. 10
    float control;       // 2 .. 12
    float escalation;    // 0.1 .. 0.4 of control per level
    std::int32_t weight; // kg
};

// Car asset values the race reads (CarVariables, CarAI, CarController, the body).
struct CarDriving {
    float maxVelocity;  // speed cap at level 1, m/s
    float AngVelocity;  // steering strength at level 1: the player's full steer, degrees
    float escalateAV;   // steering strength per level above 1
    float help;         // computer cars: corridor narrowing, degrees
    float error;        // computer cars: temporary-target tolerance before the race's 0.6, metres
    float motorForce;   // torque per front wheel, N m
    float maxAngular;   // tyre squeal above this rate of turn, rad/s (about 0.35 in a 30 m curve at 10 m/s)
    float mass;         // kg
};

struct CarDesign {
    int number = 0;
    CarFigures figures{};
    CarLook look{};
};

// The steering rule, in one place: strength = base + perControl * garage control.
inline constexpr float kSteerBase = 8.0f;
inline constexpr float kSteerPerControl = 0.5f;

const std::array<CarDesign, kCarCount>& carDesigns();
// Asset values of car `number` (0..22).
CarDriving carDriving(int number);
// What the race makes of them at upgrade level L (StartCar's rule), for checks and tools.
float raceSpeedCap(int number, int level);
float raceSteering(int number, int level);

}  // namespace dh
