/*
 * Collects touch, mouse and key events between frames and presents them as per-frame state.
 * Presses and releases also go into actions_, so a tap that begins and ends within one frame still
 * reaches the UI as two actions. endFrame must run after the frame's readers, since it clears
 * pressed keys, drops ended touches and zeroes deltas.
 */
#include "engine/input.h"

#include <algorithm>

namespace dh {

void Input::setScreenSize(int width, int height) {
    screen_ = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

const Touch* Input::touch(int fingerId) const {
    for (const auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::touchDown(int fingerId, const Vec2& position) {
    // A repeated down replaces the finger's old touch, keeping one entry per id.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; }),
                   touches_.end());
    touches_.push_back(Touch{fingerId, position, Vec2(0.0f), TouchPhase::Began});
    actions_.push_back(PointerAction{fingerId, position, true});
}

void Input::touchMove(int fingerId, const Vec2& position) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended) {
            // Several moves in one frame add up: x going from 10 to 14 to 19 leaves a delta of 9.
            t.deltaPosition += position - t.position;
            t.position = position;
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
}

void Input::touchUp(int fingerId, const Vec2& position) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) {
            t.deltaPosition += position - t.position;
            t.position = position;
            t.phase = TouchPhase::Ended;
        }
    actions_.push_back(PointerAction{fingerId, position, false});
}

void Input::mouseMove(const Vec2& position) {
    mouse_ = position;
    if (mouseButton_) touchMove(-1, position);
}

std::vector<PointerAction> Input::takeActions() {
    auto out = std::move(actions_);
    actions_.clear();
    return out;
}

void Input::keyDown(Key key) {
    const int k = static_cast<int>(key);
    if (!held_[k]) pressed_[k] = true;
    held_[k] = true;
}

// pressed_ stays set, so a key struck and released within one frame still counts.
void Input::keyUp(Key key) { held_[static_cast<int>(key)] = false; }

void Input::endFrame() {
    for (bool& p : pressed_) p = false;
    // Ended touches must go before the loop below turns the rest to Stationary.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
}

}  // namespace dh
