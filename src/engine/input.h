// Pointer state as the game reads it: the current touches, the mouse position and buttons.
// The window loop (or a test) feeds events; the UI system turns presses into pointer events on
// the topmost UI element. Screen positions are pixels, origin at the bottom-left, y up.
#pragma once

#include <vector>

#include "engine/math.h"

namespace dh {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// The keys the game reads (desktop): steering and the pause.
enum class Key { Left, Right, A, D, Escape };
inline constexpr int kKeyCount = 5;

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// One press or release, queued for the UI system of the next frame.
struct PointerAction {
    int pointerId;  // finger id, or -1 for the mouse
    Vec2 position;
    bool down;
};

class Input {
public:
    // Feeding. A mouse press also counts as a touch with fingerId -1, so a mouse drag steers
    // exactly where a finger would.
    void setScreenSize(int width, int height);
    void touchDown(int fingerId, const Vec2& position);
    void touchMove(int fingerId, const Vec2& position);
    void touchUp(int fingerId, const Vec2& position);
    void mouseMove(const Vec2& position);
    void mouseDown(const Vec2& position) { mouseMove(position), mouseButton_ = true, touchDown(-1, position); }
    void mouseUp(const Vec2& position) { mouseMove(position), mouseButton_ = false, touchUp(-1, position); }
    void keyDown(Key key);
    void keyUp(Key key);

    // Reading.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* touch(int fingerId) const;
    Vec2 mousePosition() const { return mouse_; }
    bool mouseButton() const { return mouseButton_; }
    Vec2 screenSize() const { return screen_; }
    bool keyHeld(Key key) const { return held_[static_cast<int>(key)]; }
    // Went down since the previous frame ended (a key repeat does not count again).
    bool keyPressed(Key key) const { return pressed_[static_cast<int>(key)]; }

    // UI system: takes the presses queued since the last frame.
    std::vector<PointerAction> takeActions();
    // World, at the end of every frame: ended touches leave, new ones become stationary.
    void endFrame();

private:
    std::vector<Touch> touches_;
    std::vector<PointerAction> actions_;
    Vec2 mouse_{0.0f};
    Vec2 screen_{1920.0f, 1080.0f};
    bool mouseButton_ = false;
    bool held_[kKeyCount] = {};
    bool pressed_[kKeyCount] = {};
};

}  // namespace dh
