// Marks a UI object as a pointer target of its own (a touch area): its components receive
// onPointerDown/onPointerUp. It tracks the pointers currently pressed on it.
#pragma once

#include <vector>

#include "engine/component.h"

namespace dh {

class PointerArea : public Component {
public:
    bool isPressed() const { return !pointers_.empty(); }
    const std::vector<int>& pointers() const { return pointers_; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override { pointers_.clear(); }

private:
    std::vector<int> pointers_;
};

}  // namespace dh
