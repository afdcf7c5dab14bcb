// The engine's root: the clock, every live object and component, scenes, systems, tweens,
// input and the seeded random source. One function owns the order of a physics step and one the
// order of a frame (world.cpp). Tests and headless runs drive it with runFor / runUntil.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/clock.h"
#include "engine/engine_system.h"
#include "engine/game_object.h"
#include "engine/random.h"

namespace dh {

class SceneManager;
class TweenSystem;
class Input;

// Builds an object tree and returns its root. Run inside a build scope by instantiate.
using Template = std::function<GameObject*(World&)>;

class World {
public:
    explicit World(std::uint64_t randomSeed = 1);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // Time.
    Clock& clock() { return clock_; }
    double now() const { return clock_.now(); }
    double deltaTime() const { return inFixedStep_ ? Clock::kFixedStep : clock_.frameDelta(); }
    void setTargetFrameRate(int fps) { clock_.setTargetFrameRate(fps); }

    // Headless driving. runUntil checks the predicate after every event and stops at the limit
    // (seconds from now); it returns whether the predicate became true.
    void runFor(double seconds);
    bool runUntil(const std::function<bool()>& predicate, double limitSeconds);
    void runFrames(int frames);

    // Pause: the clock stands still (no physics, frame updates, timers, routines or tweens);
    // each runFor / runUntil / runFrames call runs held frames instead: the systems' heldFrame
    // (UI pointer events) and the components' pausedUpdate, so a pause screen still answers.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Seconds runFor was asked to run while paused: time that passed outside the clock (a window
    // run hands it the wall time of each turn), so now() + heldSeconds() is the time it followed.
    double heldSeconds() const { return heldSeconds_; }

    // Objects.
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    // Destroys at the end of the current event, or after `delay` seconds.
    void destroy(GameObject* object, double delay = 0.0);
    GameObject* instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    GameObject* instantiate(const Template& tmpl) { return instantiate(tmpl, Vec3(0.0f), Quat(1, 0, 0, 0)); }
    void dontDestroyOnLoad(GameObject* object);
    // First active object with this name / tag, in creation order.
    GameObject* find(const std::string& name) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    std::size_t objectCount() const { return objects_.size(); }
    template <class F>
    void forEachObject(F&& f) const {
        for (const auto& o : objects_)
            if (!o->destroyed()) f(*o);
    }
    template <class T>
    T* findComponent() const {
        for (const auto& o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }

    // While a build scope is open, awake/onEnable of new objects wait until the outermost scope
    // closes, so a builder can set fields first. Scene builders and instantiate open one.
    class BuildScope {
    public:
        explicit BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }
        ~BuildScope() { world_.closeBuildScope(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };
    bool building() const { return buildDepth_ > 0; }

    // Systems (owned). Added in the order they should run.
    template <class T, class... Args>
    T* addSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        systems_.push_back(std::move(owned));
        return raw;
    }
    template <class T>
    T* system() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    SceneManager& scenes() { return *scenes_; }
    TweenSystem& tweens() { return *tweens_; }
    Input& input() { return *input_; }
    Random& random() { return random_; }

    // Routines waiting for the next frame (nextFrame, wait(0), waitUntil).
    void resumeNextFrame(std::shared_ptr<RoutineState> state);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    void physicsStep();
    void frame();
    void afterEvent();
    void runPendingStarts();
    void flushDestroyed();
    void destroyNow(GameObject* object);
    void purgeDestroyed();
    void closeBuildScope();
    void registerComponent(Component* c);
    void queueActivation(GameObject* object);
    // Scene swap: destroys every object that does not survive loads, at once.
    void unloadSceneObjects();

    Clock clock_;
    Random random_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Components whose class overrides fixedUpdate / update / lateUpdate / pausedUpdate, in
    // creation order.
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_, pausedUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<GameObject*> activationQueue_;
    std::vector<std::shared_ptr<RoutineState>> nextFrameRoutines_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<Input> input_;
    std::uint64_t nextObjectId_ = 1;
    int buildDepth_ = 0;
    bool inFixedStep_ = false;
    bool tearingDown_ = false;
    bool paused_ = false;
    double heldSeconds_ = 0.0;
    void heldFrame();
};

}  // namespace dh
