// A named node of the scene: tag, layer, activation, a Transform and owned components.
// Objects are created and destroyed through World; destruction is deferred to the end of the
// current clock event, so a pointer stays valid until then (check destroyed()).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace dh {

class World;

class GameObject {
public:
    GameObject(World& world, std::string name, std::uint64_t id);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return world_; }
    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    void setActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    // Kept up to date on every activation and parent change: read many times a frame.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool destroyed() const { return destroyed_ || destroyQueued_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from dh::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        static_cast<Component*>(raw)->hooks_ = Component::hooksOf<T>();
        attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().template getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().template getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every Component::Hook some component of this object has (or had: never cleared).
    std::uint8_t componentHooks() const { return componentHooks_; }

    // Finds a descendant by a path of names ("Canvas/Panel/Button").
    GameObject* findChild(const std::string& path);

private:
    friend class World;
    friend class Transform;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children())
            c->gameObject().template collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component);
    // Called when activeSelf or the parent changed; wasActive = activeInHierarchy before.
    void hierarchyChanged(bool wasActive);
    // Recomputes activeInHierarchy for this object and its descendants from their activeSelf.
    void refreshActiveInHierarchy();
    void activateTree();    // awake/onEnable for this object and active descendants
    bool activateComponents();  // this object only; false if a hook deactivated it
    void deactivateTree();  // onDisable and routine ends for this object and descendants

    World& world_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf here and on every ancestor
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool survivesSceneLoad_ = false;
    std::uint8_t componentHooks_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace dh
