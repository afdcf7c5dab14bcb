// A clickable UI element: a press and a release inside its rectangle call onClick once.
#pragma once

#include <functional>

#include "engine/component.h"

namespace dh {

class Button : public Component {
public:
    std::function<void()> onClick;
    bool interactable = true;

    bool pressed() const { return pressed_; }
    // Calls the handler as a completed press would (automation, keyboard).
    void click();

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace dh
