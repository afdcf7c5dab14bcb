// Scenes are built by registered builders named like the scene ("Menu", "race0".."race29").
// Loading a scene destroys every object of the previous one except those marked to survive
// scene loads (World::dontDestroyOnLoad), then runs the builder inside a build scope.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dh {

class World;

class SceneLoad {
public:
    explicit SceneLoad(std::string name) : name_(std::move(name)) {}
    const std::string& sceneName() const { return name_; }
    float progress() const { return progress_; }  // 0..1; 1 once the new scene is built
    bool isDone() const { return done_; }

private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0.0f;
    bool done_ = false;
    int framesSeen_ = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(World& world) : world_(world) {}

    void registerScene(const std::string& name, Builder builder);
    bool hasScene(const std::string& name) const { return builders_.count(name) > 0; }
    const std::string& activeScene() const { return active_; }

    // Starts a load that completes on a later frame (progress 0.5 on the first, swap on the second).
    // An unknown name is refused with a log line and returns nullptr.
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    // Swaps at once. Only between clock events (tests, start-up).
    bool loadScene(const std::string& name);
    bool loading() const { return !pending_.empty(); }

    // Called by World at the start of every frame.
    void advance();

private:
    void swapTo(const std::string& name);

    World& world_;
    std::map<std::string, Builder> builders_;
    std::deque<std::shared_ptr<SceneLoad>> pending_;
    std::string active_;
};

}  // namespace dh
