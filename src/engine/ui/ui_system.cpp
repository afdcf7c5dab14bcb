/*
 * Routes queued pointer actions and typed text to components. A press is mapped to canvas units,
 * hit-tested, passed up to a receiver and recorded in pressed_ under its pointer id; the release
 * takes that entry back and notifies the same object. Text goes to focused_, which input fields
 * set and clear through focus and unfocus as their edits start and end.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_area.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace dh {

namespace {

// An Image or Text blocks the pointer only while enabled, but a Button, InputField or PointerArea
// counts even when disabled, so it still covers what lies beneath.
bool takesPointer(GameObject& o) {
    if (!o.getComponent<UiRect>()) return false;
    if (o.getComponent<Button>() || o.getComponent<InputField>() || o.getComponent<PointerArea>()) return true;
    if (auto* img = o.getComponent<Image>(); img && img->enabled() && img->raycastTarget) return true;
    if (auto* txt = o.getComponent<Text>(); txt && txt->enabled() && txt->raycastTarget) return true;
    return false;
}

// Depth first in draw order; later entries are drawn over earlier ones.
void collect(GameObject& o, const Vec2& p, std::vector<GameObject*>& out) {
    // An inactive object hides its whole subtree. Children are tested even when the point misses
    // the parent, since a parent's rectangle does not clip them.
    if (!o.activeSelf() || o.destroyed()) return;
    if (auto* r = o.getComponent<UiRect>(); r && takesPointer(o) && r->contains(p)) out.push_back(&o);
    for (Transform* c : o.transform().children()) collect(c->gameObject(), p, out);
}

bool hasReceiver(GameObject& o) {
    return o.getComponent<Button>() || o.getComponent<InputField>() || o.getComponent<PointerArea>();
}

}  // namespace

CanvasMapping UiSystem::mapping() const { return CanvasMapping{world_.input().screenSize()}; }

std::vector<GameObject*> UiSystem::elementsAt(const Vec2& p) const {
    std::vector<Canvas*> canvases;
    world_.forEachObject([&](GameObject& o) {
        if (auto* c = o.getComponent<Canvas>(); c && o.activeInHierarchy()) canvases.push_back(c);
    });
    // Lower sorting orders first; stable keeps creation order among equals.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<GameObject*> drawOrder;
    for (Canvas* c : canvases) collect(c->gameObject(), p, drawOrder);
    // Reversed so the element drawn last, the topmost, comes first; hitTest relies on this.
    std::reverse(drawOrder.begin(), drawOrder.end());
    return drawOrder;
}

GameObject* UiSystem::hitTest(const Vec2& p) const {
    auto all = elementsAt(p);
    return all.empty() ? nullptr : all.front();
}

GameObject* UiSystem::receiverFor(GameObject* hit) const {
    // An Image inside a Button resolves to the Button. The climb stops at a Canvas without a
    // receiver of its own, and the hit element then keeps the press.
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (o.getComponent<Canvas>() && !hasReceiver(o)) break;
        if (hasReceiver(o)) return &o;
    }
    return hit;
}

void UiSystem::beginFrame() {
    for (const PointerAction& a : world_.input().takeActions()) {
        if (a.down)
            press(a.pointerId, a.position);
        else
            release(a.pointerId, a.position);
    }
}

void UiSystem::press(int pointerId, const Vec2& screen) {
    const Vec2 canvasPoint = mapping().toCanvas(screen);
    GameObject* hit = hitTest(canvasPoint);
    if (!hit) {
        // No entry is recorded for a miss, so the matching release is ignored.
        if (focused_) focused_->endEdit();
        if (onWorldTap) onWorldTap(screen);
        return;
    }
    GameObject* target = receiverFor(hit);
    // Pressing the field being edited, or a child that resolves to it, keeps the edit open.
    if (focused_ && &focused_->gameObject() != target) focused_->endEdit();
    pressed_[pointerId] = Press{target, target->id()};
    PointerEvent e{pointerId, screen, canvasPoint, true, target};
    // Index loop: a handler may add components.
    for (size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        // Checked per component, because an earlier handler may have disabled this one.
        if (c->isActiveAndEnabled()) c->onPointerDown(e);
    }
}

void UiSystem::release(int pointerId, const Vec2& screen) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return;
    const Press p = it->second;
    // Erased before the handlers run; the copy in p stays usable.
    pressed_.erase(it);
    // The pressed object may have been destroyed since; only trust a live one with the same id.
    bool alive = false;
    world_.forEachObject([&](GameObject& o) {
        // A new object could reuse the address, but ids come from a rising counter, so both must
        // match.
        if (&o == p.object && o.id() == p.id) alive = true;
    });
    if (!alive || !p.object->activeInHierarchy()) return;
    const Vec2 canvasPoint = mapping().toCanvas(screen);
    auto* rect = p.object->getComponent<UiRect>();
    // Only the pressed object's own rectangle is tested, not what is topmost now; with no UiRect,
    // inside is false.
    PointerEvent e{pointerId, screen, canvasPoint, rect && rect->contains(canvasPoint), p.object};
    for (size_t i = 0; i < p.object->components().size(); ++i) {
        Component* c = p.object->components()[i].get();
        if (c->isActiveAndEnabled()) c->onPointerUp(e);
    }
}

void UiSystem::typeText(const std::string& utf8) {
    if (focused_) focused_->append(utf8);
}

void UiSystem::backspace() {
    if (focused_) focused_->backspace();
}

void UiSystem::submit() {
    if (focused_) focused_->endEdit();
}

void UiSystem::focus(InputField* field) {
    // The old field's endEdit calls unfocus, which clears focused_, so the new field must be
    // stored afterwards.
    if (focused_ && focused_ != field) focused_->endEdit();
    focused_ = field;
}

void UiSystem::unfocus(InputField* field) {
    // A field that is no longer the focused one must not clear another's focus.
    if (focused_ == field) focused_ = nullptr;
}

void UiSystem::sceneUnloading() {
    // World calls this before destroying the scene's objects, so the raw pointers are dropped
    // while their targets still exist.
    pressed_.clear();
    focused_ = nullptr;
}

}  // namespace dh
