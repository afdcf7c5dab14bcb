// The sandbox rewarded ad: a full-screen poster for the game with moving stripes, a countdown to
// the reward and a close button. Closing it after the countdown counts as watched; closing it
// earlier, or losing it to a scene load, does not.
#pragma once

#include <array>
#include <functional>

#include "engine/component.h"

namespace dh {

class World;
class GameObject;
class Text;

class SandboxAdScreen : public Component {
public:
    double seconds = 5.0;  // until the reward is earned
    std::function<void(bool watched)> done;
    GameObject* panelAd = nullptr;
    Text* textCountdown = nullptr;
    GameObject* buttonCloseAd = nullptr;
    std::array<GameObject*, 6> stripes{};

    void start() override;
    void update() override;
    void close();
    void onDestroy() override;
    bool watched() const;

private:
    double shownAt_ = 0.0;
};

SandboxAdScreen* buildSandboxAdScreen(World& world, double seconds, std::function<void(bool)> done);

}  // namespace dh
