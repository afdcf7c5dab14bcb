// A one-line text entry. A tap focuses it; typed text goes to the focused field through
// UiSystem::typeText; Enter (or a tap elsewhere) ends the edit.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"

namespace dh {

class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0 = no limit, counted in bytes (the game allows ASCII names)
    bool interactable = true;
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    bool focused() const { return focused_; }
    void setText(const std::string& value);  // as if typed: limit applied, onValueChanged called
    void append(const std::string& typed);
    void backspace();
    void endEdit();

    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override;

private:
    friend class UiSystem;
    bool focused_ = false;
};

}  // namespace dh
