// Turns pointer presses into UI events. Each frame it takes the presses queued in Input, finds
// the topmost active element under each one and calls onPointerDown on the components of the
// nearest object (the hit one or an ancestor) that carries a Button, InputField or PointerArea;
// if none, the hit element swallows the press. The release goes to the object that got the press.
// A press that hits no UI element is offered to the 3D tap handler.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine_system.h"
#include "engine/math.h"
#include "engine/ui/canvas.h"

namespace dh {

class World;
class GameObject;
class InputField;

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    // Topmost element under a canvas point that takes the pointer, or nullptr.
    GameObject* hitTest(const Vec2& canvasPoint) const;
    // Every element that takes the pointer, topmost first (for automation and tests).
    std::vector<GameObject*> elementsAt(const Vec2& canvasPoint) const;
    CanvasMapping mapping() const;

    // Keyboard text for the focused input field.
    void typeText(const std::string& utf8);
    void backspace();
    void submit();
    InputField* focusedField() const { return focused_; }

    // A press that missed the UI: screen position in pixels. The renderer sets it for 3D taps.
    std::function<void(const Vec2& screenPoint)> onWorldTap;

    void beginFrame() override;
    void heldFrame() override { beginFrame(); }  // the pause screen's buttons answer
    void sceneUnloading() override;

    // InputField calls these on focus changes.
    void focus(InputField* field);
    void unfocus(InputField* field);

private:
    void press(int pointerId, const Vec2& screen);
    void release(int pointerId, const Vec2& screen);
    GameObject* receiverFor(GameObject* hit) const;

    World& world_;
    struct Press {
        GameObject* object;
        std::uint64_t id;
    };
    std::map<int, Press> pressed_;
    InputField* focused_ = nullptr;
};

}  // namespace dh
