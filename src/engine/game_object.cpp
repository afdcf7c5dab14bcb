/*
 * Turns activation and component changes into awake, onEnable and onDisable calls. setActive first
 * refreshes the cached active flag of the whole subtree, and only then does hierarchyChanged walk
 * it and run the hooks, so a hook sees current flags everywhere below. While the world is
 * building, activation is queued with the world instead.
 */
#include "engine/game_object.h"

#include <cassert>
#include <sstream>

#include "engine/world.h"

namespace dh {

GameObject::GameObject(World& world, std::string name, std::uint64_t id)
    : world_(world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0..31");
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    // The parent's flag must already be current, so each object sets its own before recursing into
    // its children.
    const bool active = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    activeInHierarchy_ = active;
    for (Transform* k : transform_.children()) k->gameObject().refreshActiveInHierarchy();
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_ || destroyed_) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    refreshActiveInHierarchy();
    hierarchyChanged(wasActive);
}

void GameObject::hierarchyChanged(bool wasActive) {
    const bool nowActive = activeInHierarchy();
    // Under an inactive parent a change of activeSelf makes no difference, and no hook runs.
    if (wasActive == nowActive) return;
    if (nowActive)
        activateTree();
    else
        deactivateTree();
}

void GameObject::activateTree() {
    if (!activeSelf_ || destroyed_) return;
    if (world_.building())
        world_.queueActivation(this);
    else if (!activateComponents())
        return;  // a hook deactivated us
    // Copied because a hook may add or remove children during the walk.
    auto kids = transform_.children();
    for (Transform* k : kids) k->gameObject().activateTree();
}

bool GameObject::activateComponents() {
    // Index loop: hooks may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            // Set before the hook: adding a component from awake re-enters this loop from index 0,
            // and this one must not awake twice.
            c->awoken_ = true;
            c->awake();
            if (!activeInHierarchy()) return false;
        }
        if (c->enabled_ && !c->enableNotified_) {
            c->enableNotified_ = true;
            c->onEnable();
            if (!c->started_) world_.pendingStart_.push_back(c);
            if (!activeInHierarchy()) return false;
        }
    }
    return true;
}

void GameObject::deactivateTree() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_ || !c->awoken_) continue;
        if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->onDisable();
        }
        // Routines end even on a disabled component, which has no onDisable left to run.
        c->endRoutines();
    }
    auto kids = transform_.children();
    // A child that is itself inactive has already been through this.
    for (Transform* k : kids)
        if (k->gameObject().activeSelf_) k->gameObject().deactivateTree();
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    componentHooks_ |= c->hooks_;
    components_.push_back(std::move(component));
    world_.registerComponent(c);
    if (!activeInHierarchy() || destroyed()) return;
    if (world_.building())
        world_.queueActivation(this);
    else
        activateComponents();
}

GameObject* GameObject::findChild(const std::string& path) {
    GameObject* at = this;
    std::stringstream ss(path);
    std::string part;
    // Each name is looked up from the object the previous one found, and the first miss ends the
    // search.
    while (std::getline(ss, part, '/')) {
        Transform* t = at->transform_.find(part);
        if (!t) return nullptr;
        at = &t->gameObject();
    }
    return at;
}

}  // namespace dh
