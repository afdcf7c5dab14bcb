// The steering hint of the first race: a hand that swings left and right over the steering area
// until the player taps the hint. It sits on the hint panel, so showing the panel starts it.
#pragma once

#include "engine/component.h"

namespace dh {

class GameObject;

class tutorial : public Component {
public:
    static constexpr float kSwing = 120.0f;      // canvas units either side of the start
    static constexpr double kHalfSwing = 0.6;    // seconds: start to one side
    static constexpr double kFullSwing = 1.2;    // seconds: one side to the other

    GameObject* center = nullptr;    // scene: the moving hand
    GameObject* controls = nullptr;  // scene: the hint graphics; the hand moves only while shown
    float centerF = 0.0f;            // the hand's horizontal start

    void awake() override;
    void onEnable() override;
    void onPointerDown(const PointerEvent& e) override;

    void moverL();
    void moverR();
    // Puts the hint away: its own object hides after 0.2 s, the graphics 1 s after the tap (by
    // delayed calls, which outlive the hidden object, unlike a routine of its own).
    void diseable();

private:
    void swingTo(float x, double seconds, const char* next);
};

}  // namespace dh
