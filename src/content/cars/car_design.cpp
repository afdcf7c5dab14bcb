/*
 * Holds the table of the 23 cars and turns a car's garage figures into the values the race runs
 * on. Each row pairs the figures with a look that style() fills from the proportions of the body
 * style. carDriving() reads a row by car number and works the values out afresh on every call, so
 * a car is changed by editing its row alone. raceSpeedCap() and raceSteering() add the upgrade
 * levels on top of carDriving(), with level 1 meaning no upgrade.
 */
#include "content/cars/car_design.h"

#include <cassert>

namespace dh {
namespace {

// Takes channels of 0..255 and gives an opaque colour in 0..1; values are not clamped.
Vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Silhouette defaults of a body style: body height, clearance, cabin height, wheel radius.
CarLook style(CarShape shape, float length, float width, Vec4 paint, bool spoiler = false) {
    // The trim colour keeps its CarLook default, since style() does not set it.
    CarLook l;
    l.shape = shape;
    l.length = length;
    l.width = width;
    l.paint = paint;
    l.spoiler = spoiler;
    // Heights stack up from the ground: a hatch has its body from 0.30 to 0.85 m and its roof at
    // 0.85 + 0.55 = 1.40 m. A new CarShape needs a case here, or its cars keep the CarLook
    // defaults.
    switch (shape) {
        case CarShape::hatch: l.bodyHeight = 0.55f, l.clearance = 0.30f, l.cabinHeight = 0.55f, l.wheelRadius = 0.36f; break;
        case CarShape::coupe: l.bodyHeight = 0.50f, l.clearance = 0.28f, l.cabinHeight = 0.42f, l.wheelRadius = 0.38f; break;
        case CarShape::muscle: l.bodyHeight = 0.60f, l.clearance = 0.30f, l.cabinHeight = 0.42f, l.wheelRadius = 0.42f; break;
        case CarShape::pickup: l.bodyHeight = 0.70f, l.clearance = 0.45f, l.cabinHeight = 0.60f, l.wheelRadius = 0.50f; break;
        case CarShape::buggy: l.bodyHeight = 0.40f, l.clearance = 0.45f, l.cabinHeight = 0.55f, l.wheelRadius = 0.48f; break;
        case CarShape::van: l.bodyHeight = 0.80f, l.clearance = 0.32f, l.cabinHeight = 0.70f, l.wheelRadius = 0.40f; break;
        case CarShape::wedge: l.bodyHeight = 0.45f, l.clearance = 0.25f, l.cabinHeight = 0.36f, l.wheelRadius = 0.38f; break;
        case CarShape::racer: l.bodyHeight = 0.36f, l.clearance = 0.22f, l.cabinHeight = 0.30f, l.wheelRadius = 0.40f; break;
    }
    return l;
}

using S = CarShape;

// Garage figures (the menu's catalogue, index = car number) and looks. 0..13 normal, 14..22 special.
const std::array<CarDesign, kCarCount> kDesigns = {{
    {0, {8.4f, 2.9f, 0.1f, 800}, style(S::hatch, 3.7f, 1.85f, rgb(230, 57, 70))},
    {1, {8.6f, 2.0f, 0.1f, 900}, style(S::coupe, 3.9f, 1.85f, rgb(69, 123, 157))},
    {2, {8.0f, 3.2f, 0.1f, 1200}, style(S::van, 4.0f, 1.95f, rgb(241, 196, 15))},
    {3, {8.2f, 3.0f, 0.1f, 1100}, style(S::hatch, 3.8f, 1.9f, rgb(46, 204, 113))},
    {4, {8.5f, 12.0f, 0.1f, 2400}, style(S::pickup, 4.3f, 2.05f, rgb(127, 140, 141))},
    {5, {9.2f, 4.0f, 0.1f, 1000}, style(S::coupe, 4.0f, 1.9f, rgb(155, 89, 182), true)},
    {6, {8.5f, 9.8f, 0.3f, 2600}, style(S::pickup, 4.2f, 2.1f, rgb(211, 84, 0))},
    {7, {8.4f, 6.4f, 0.1f, 1600}, style(S::muscle, 4.2f, 1.95f, rgb(26, 188, 156))},
    {8, {9.0f, 4.2f, 0.2f, 1000}, style(S::coupe, 3.95f, 1.88f, rgb(236, 240, 241), true)},
    {9, {8.4f, 7.8f, 0.2f, 2500}, style(S::van, 4.2f, 2.0f, rgb(52, 73, 94))},
    {10, {8.7f, 9.0f, 0.2f, 2500}, style(S::pickup, 4.25f, 2.05f, rgb(192, 57, 43))},
    {11, {9.4f, 5.2f, 0.1f, 800}, style(S::wedge, 3.9f, 1.9f, rgb(243, 156, 18))},
    {12, {8.4f, 6.8f, 0.1f, 2400}, style(S::muscle, 4.3f, 2.0f, rgb(39, 174, 96), true)},
    {13, {8.6f, 8.2f, 0.2f, 2200}, style(S::buggy, 3.6f, 1.95f, rgb(142, 68, 173))},
    {14, {9.2f, 8.2f, 0.2f, 1600}, style(S::muscle, 4.25f, 1.98f, rgb(20, 20, 24), true)},
    {15, {9.6f, 4.6f, 0.1f, 1000}, style(S::wedge, 4.1f, 1.95f, rgb(0, 168, 255), true)},
    {16, {9.2f, 9.2f, 0.4f, 4200}, style(S::pickup, 4.4f, 2.1f, rgb(255, 221, 89))},
    {17, {9.0f, 7.6f, 0.2f, 3000}, style(S::buggy, 3.8f, 2.0f, rgb(255, 118, 117))},
    {18, {9.4f, 9.2f, 0.2f, 1800}, style(S::racer, 4.3f, 1.95f, rgb(225, 112, 85), true)},
    {19, {9.6f, 7.8f, 0.2f, 2200}, style(S::wedge, 4.2f, 2.0f, rgb(0, 206, 201), true)},
    {20, {9.8f, 7.4f, 0.2f, 2000}, style(S::racer, 4.35f, 1.95f, rgb(9, 132, 227), true)},
    {21, {10.0f, 6.4f, 0.2f, 1000}, style(S::racer, 4.4f, 2.0f, rgb(214, 48, 49), true)},
    {22, {10.0f, 6.4f, 0.2f, 1000}, style(S::wedge, 4.3f, 2.0f, rgb(253, 203, 110), true)},
}};

}  // namespace

// The rows are built by style() calls during static initialisation, so a static initialiser in
// another source file must not read them through here: the order between files is not fixed.
const std::array<CarDesign, kCarCount>& carDesigns() { return kDesigns; }

CarDriving carDriving(int number) {
    // The number is the table index itself, so a row's position must match the number written in
    // it.
    assert(number >= 0 && number < kCarCount && "car numbers run from 0 to 22");
    const CarDesign& d = kDesigns[static_cast<std::size_t>(number)];
    CarDriving v{};
    // Speed: the garage shows ten times the race's cap (+5 per level there, +0.5 here).
    v.maxVelocity = d.figures.velocity;
    // Steering: one affine rule for the strength and its growth, so the order the garage shows
    // holds at every level.
    v.AngVelocity = kSteerBase + kSteerPerControl * d.figures.control;
    // Car 16, with control 9.2 and escalation 0.4, starts at 8 + 0.5 * 9.2 = 12.6 and gains 0.2
    // per level.
    v.escalateAV = kSteerPerControl * d.figures.escalation;
    v.help = 2.0f;
    v.error = 1.5f;
    v.mass = static_cast<float>(d.figures.weight);
    // Two driven wheels: acceleration 2 T / (r m), from 5 m/s^2 (slowest) to 7 (fastest).
    const float accel = 5.0f + (d.figures.velocity - 8.0f);
    // Solves that formula for T, so heavier cars and larger wheels get more torque for the same
    // acceleration. Car 0: 5.4 * 800 * 0.36 / 2 = 777.6 N m.
    v.motorForce = accel * v.mass * d.look.wheelRadius / 2.0f;
    v.maxAngular = 0.6f;
    return v;
}

// Level 1 adds nothing; car 0 at level 3 reaches 8.4 + 0.5 * 2 = 9.4 m/s.
float raceSpeedCap(int number, int level) {
    return carDriving(number).maxVelocity + 0.5f * static_cast<float>(level - 1);
}

// Car 16 at level 5 steers with 12.6 + 0.2 * 4 = 13.4.
float raceSteering(int number, int level) {
    const CarDriving v = carDriving(number);
    return v.AngVelocity + v.escalateAV * static_cast<float>(level - 1);
}

}  // namespace dh
