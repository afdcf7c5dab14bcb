// The desktop sandboxes' screens, drawn by the game over the current scene: the purchase confirm
// dialog and the short rewarded ad. Each is a canvas of its own above every other; a scene load
// takes it away, which answers it as cancelled or closed early. Later calls run on the world's
// clock.
#pragma once

#include "engine/engine_system.h"
#include "services/sandbox_host.h"

namespace dh {

class World;

class SandboxScreens : public EngineSystem, public SandboxHost {
public:
    static constexpr int kSortingOrder = 100;  // above the scenes' own canvases

    explicit SandboxScreens(World& world) : world_(world) {}

    void later(double seconds, std::function<void()> fn) override;
    void confirmPurchase(const Product& product, std::function<void(bool buy)> done) override;
    void showAd(double seconds, std::function<void(bool watched)> done) override;

private:
    World& world_;
};

}  // namespace dh
