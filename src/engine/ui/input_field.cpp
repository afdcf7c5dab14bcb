/*
 * Edits the text through setText and pairs the field's own focus flag with UiSystem's pointer to
 * the focused field. A release inside starts an edit; endEdit closes it.
 */
#include "engine/ui/input_field.h"

#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace dh {

void InputField::setText(const std::string& value) {
    std::string v = value;
    if (characterLimit > 0 && static_cast<int>(v.size()) > characterLimit) v.resize(static_cast<size_t>(characterLimit));
    // An unchanged value, such as typing past the limit, raises no callback.
    if (v == text) return;
    text = v;
    if (onValueChanged) onValueChanged(text);
}

void InputField::append(const std::string& typed) {
    if (!interactable) return;
    setText(text + typed);
}

void InputField::backspace() {
    if (!interactable || text.empty()) return;
    // Drop one UTF-8 code point.
    size_t n = text.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // For "a" plus a two-byte character, n steps from 2 back to 1 and "a" remains.
    setText(text.substr(0, n));
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the callback, so a nested endEdit returns at once.
    focused_ = false;
    if (auto* ui = world().system<UiSystem>()) ui->unfocus(this);
    if (onEndEdit) onEndEdit(text);
}

void InputField::onPointerUp(const PointerEvent& e) {
    if (!e.inside || !interactable || focused_) return;
    focused_ = true;
    if (auto* ui = world().system<UiSystem>()) ui->focus(this);
}

void InputField::onDisable() {
    if (focused_) endEdit();
}

}  // namespace dh
