// Base of every behaviour attached to a GameObject. All hooks are optional and run on the
// main thread, driven by World (see world.cpp for the order of a step and of a frame):
//
//   awake        once, when its object is first active in the hierarchy (after the object tree
//                that created it is fully built: fields set by content are visible here)
//   onEnable     each time it becomes enabled while its object is active (after awake)
//   start        once, before its first fixedUpdate or update, only while enabled
//   fixedUpdate  every physics step (0.02 s), before the physics world steps
//   update       every frame; lateUpdate after every update and tween of that frame
//   onDisable    when disabled or its object is deactivated; also before onDestroy
//   onDestroy    when its object is destroyed (scene unload included), if it was ever awake
//   onCollisionEnter/Exit, onTriggerEnter   after the physics step that saw the contact
//   onPointerDown/Up   a pointer went down or up on this UI element (topmost under the pointer)
//   onTap        a tap on this 3D object
//   pausedUpdate every frame while the world is paused, in place of update (nothing else runs)
// Disabled components and components of inactive objects get no update calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/routine.h"

namespace dh {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct PointerEvent;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, awake and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Routines this component owns. Starting runs the routine at once up to its first wait.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();
    int runningRoutines() const;

    // Delayed calls by name: bindCall("die", [this] { die(); }) once, then invoke("die", 4.0).
    // They survive deactivation and end with the component's destruction.
    void bindCall(const std::string& name, std::function<void()> fn);
    void invoke(const std::string& name, double delaySeconds);
    // First call after `delaySeconds`, then every `periodSeconds` exactly.
    void invokeRepeating(const std::string& name, double delaySeconds, double periodSeconds);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

    // Hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onTap() {}
    virtual void pausedUpdate() {}

    // The per-step and contact hooks a component's class overrides, read from its type when it is
    // added (GameObject::addComponent): the world's loops pass over components without the hook,
    // and the physics skips trigger contacts nobody on either side hears.
    enum Hook : std::uint8_t {
        kFixedUpdateHook = 1,
        kUpdateHook = 2,
        kLateUpdateHook = 4,
        kCollisionHook = 8,  // onCollisionEnter or onCollisionExit
        kTriggerHook = 16,
        kPausedUpdateHook = 32,
        kEveryHook = 63,
    };
    std::uint8_t hooks() const { return hooks_; }
    template <class T>
    static constexpr std::uint8_t hooksOf();

private:
    friend class GameObject;
    friend class World;
    friend struct RoutineState;

    struct PendingCall {
        std::string name;
        std::uint64_t timer;
    };
    void scheduleCall(const std::string& name, double due, double period);
    void endRoutines();
    void forgetRoutine(RoutineState* state);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableNotified_ = false;  // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool destroyed_ = false;
    std::uint8_t hooks_ = kEveryHook;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::pair<std::string, std::function<void()>>> calls_;
    std::vector<PendingCall> pendingCalls_;
};

// A hook T does not override is still named by &T::hook, with Component's member type.
template <class T>
constexpr std::uint8_t Component::hooksOf() {
    std::uint8_t h = 0;
    if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) h |= kFixedUpdateHook;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= kUpdateHook;
    if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) h |= kLateUpdateHook;
    if (!std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(const Collision&)>) h |= kCollisionHook;
    if (!std::is_same_v<decltype(&T::onCollisionExit), void (Component::*)(const Collision&)>) h |= kCollisionHook;
    if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>) h |= kTriggerHook;
    if (!std::is_same_v<decltype(&T::pausedUpdate), void (Component::*)()>) h |= kPausedUpdateHook;
    return h;
}

}  // namespace dh
