#include "engine/world.h"

#include <algorithm>
#include <cassert>

#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/tween_system.h"

namespace dh {

World::World(std::uint64_t randomSeed)
    : clock_(Clock::Handlers{[this] { physicsStep(); }, [this] { frame(); }, [this] { afterEvent(); }}),
      random_(randomSeed),
      scenes_(std::make_unique<SceneManager>(*this)),
      tweens_(std::make_unique<TweenSystem>(*this)),
      input_(std::make_unique<Input>()) {}

World::~World() {
    tearingDown_ = true;
    // End every component the way a scene unload would, survivors included.
    for (auto& o : objects_)
        if (!o->transform().parent()) destroyNow(o.get());
    nextFrameRoutines_.clear();
    objects_.clear();
    systems_.clear();
}

// ---------------------------------------------------------------------------------------------
// The order of one physics step.
void World::physicsStep() {
    inFixedStep_ = true;
    // Components created since the last event start before their first fixedUpdate.
    runPendingStarts();
    // Drivers and car logic first, so the forces and steering they set count in this step.
    for (size_t i = 0; i < fixedUpdaters_.size(); ++i) {
        Component* c = fixedUpdaters_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    }
    // Physics world step, then contact and trigger events (delivered by the physics system).
    // By index: a hook may add a system (a collider installing physics).
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(Clock::kFixedStep);
    inFixedStep_ = false;
}

// The order of one frame.
void World::frame() {
    // A pending scene load swaps scenes before anything else sees the frame.
    scenes_->advance();
    // Input, server answers and asset completions arrive before updates read state.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame();
    runPendingStarts();
    for (size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->update();
    }
    // Routines waiting for "the next frame" continue after the updates, like a frame's tail.
    auto waiting = std::move(nextFrameRoutines_);
    nextFrameRoutines_.clear();
    for (auto& r : waiting) r->resume();
    tweens_->advance();
    for (size_t i = 0; i < lateUpdaters_.size(); ++i) {
        Component* c = lateUpdaters_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();
    input_->endFrame();
}

void World::afterEvent() { flushDestroyed(); }
// ---------------------------------------------------------------------------------------------

void World::runPendingStarts() {
    // start() may create components that need a start of their own: loop until none are left.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch) {
            if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void World::resumeNextFrame(std::shared_ptr<RoutineState> state) {
    if (state) nextFrameRoutines_.push_back(std::move(state));
}

void World::runFor(double seconds) {
    if (paused_) {
        if (seconds > 0.0) heldSeconds_ += seconds;
        return heldFrame();
    }
    clock_.advanceTo(clock_.now() + seconds);
}

bool World::runUntil(const std::function<bool()>& predicate, double limitSeconds) {
    const double limit = clock_.now() + limitSeconds;
    if (predicate()) return true;
    if (paused_) {
        heldFrame();
        return predicate();
    }
    while (clock_.nextEventTime() <= limit) {
        clock_.advanceTo(clock_.nextEventTime());
        if (predicate()) return true;
    }
    clock_.advanceTo(limit);
    return predicate();
}

void World::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) paused_ ? heldFrame() : static_cast<void>(clock_.runToNextFrame());
}

void World::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->pausedChanged(paused);
}

// A frame of the pause screen: the clock stands still.
void World::heldFrame() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->heldFrame();
    for (size_t i = 0; i < pausedUpdaters_.size(); ++i) {
        Component* c = pausedUpdaters_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->pausedUpdate();
    }
    input_->endFrame();
    flushDestroyed();
}

GameObject* World::createObject(const std::string& name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, name, nextObjectId_++);
    GameObject* o = owned.get();
    objects_.push_back(std::move(owned));
    if (parent) {
        o->transform().parent_ = &parent->transform();
        parent->transform().children_.push_back(&o->transform());
        o->refreshActiveInHierarchy();
    }
    return o;
}

void World::destroy(GameObject* object, double delay) {
    if (!object || object->destroyed()) return;
    if (delay > 0.0) {
        const std::uint64_t id = object->id();
        clock_.scheduleIn(delay, [this, object, id] {
            // The object may already be gone; look it up by id rather than trusting the pointer.
            for (auto& o : objects_)
                if (o.get() == object && o->id() == id && !o->destroyed()) {
                    destroy(object);
                    return;
                }
        });
        return;
    }
    object->destroyQueued_ = true;
    destroyQueue_.push_back(object);
}

void World::flushDestroyed() {
    if (destroyQueue_.empty()) return;
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* o : queue) destroyNow(o);
    purgeDestroyed();
    // onDestroy hooks may have queued more.
    if (!destroyQueue_.empty()) flushDestroyed();
}

void World::purgeDestroyed() {
    auto gone = [](Component* c) { return c->destroyed_; };
    for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_, &pausedUpdaters_})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone), pendingStart_.end());
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](GameObject* o) { return o->destroyed_; }),
                        destroyQueue_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
                   objects_.end());
}

void World::destroyNow(GameObject* object) {
    if (object->destroyed_) return;
    // Children go first: onDisable runs bottom-up, then every onDestroy.
    if (object->activeInHierarchy()) object->deactivateTree();
    auto kids = object->transform().children();
    for (Transform* k : kids) destroyNow(&k->gameObject());
    for (auto& c : object->components_) {
        c->endRoutines();
        c->cancelInvoke();
        if (c->awoken_ && !c->destroyed_) {
            c->destroyed_ = true;
            c->onDestroy();
        }
        c->destroyed_ = true;
    }
    object->transform().detachFromParent();
    object->destroyed_ = true;
    tweens_->forget(object);
}

GameObject* World::instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    GameObject* root = nullptr;
    {
        BuildScope scope(*this);
        root = tmpl(*this);
        if (!root) return nullptr;
        if (parent) root->transform().setParent(&parent->transform(), false);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return root;
}

void World::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    object->transform().root()->gameObject().survivesSceneLoad_ = true;
}

GameObject* World::find(const std::string& name) const {
    for (const auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

void World::registerComponent(Component* c) {
    if (c->hooks_ & Component::kFixedUpdateHook) fixedUpdaters_.push_back(c);
    if (c->hooks_ & Component::kUpdateHook) updaters_.push_back(c);
    if (c->hooks_ & Component::kLateUpdateHook) lateUpdaters_.push_back(c);
    if (c->hooks_ & Component::kPausedUpdateHook) pausedUpdaters_.push_back(c);
}

void World::queueActivation(GameObject* object) { activationQueue_.push_back(object); }

void World::closeBuildScope() {
    assert(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    // Awake and enable what the build made, in creation order, once every field is set.
    while (!activationQueue_.empty()) {
        auto queue = std::move(activationQueue_);
        activationQueue_.clear();
        for (GameObject* o : queue)
            if (!o->destroyed_ && o->activeInHierarchy()) o->activateComponents();
    }
}

void World::unloadSceneObjects() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->transform().parent() && !o->survivesSceneLoad_) roots.push_back(o.get());
    for (GameObject* r : roots) destroyNow(r);
    purgeDestroyed();
}

}  // namespace dh
