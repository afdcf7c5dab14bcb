/*
 * Keeps named scene builders and a queue of loads that advance works through one at a time. Both
 * the immediate and the queued path end in swapTo, which unloads, builds and then notifies the
 * systems.
 */
#include "engine/scene_manager.h"

#include <cstdio>

#include "engine/world.h"

namespace dh {

void SceneManager::registerScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        std::fprintf(stderr, "scene: no scene named \"%s\"\n", name.c_str());
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>(name);
    pending_.push_back(load);
    return load;
}

bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        std::fprintf(stderr, "scene: no scene named \"%s\"\n", name.c_str());
        return false;
    }
    swapTo(name);
    return true;
}

void SceneManager::advance() {
    if (pending_.empty()) return;
    auto load = pending_.front();
    // Only the front load counts frames: with two queued, the first swaps on call 2 and the second
    // on call 4.
    if (++load->framesSeen_ < 2) {
        load->progress_ = 0.5f;
        return;
    }
    pending_.pop_front();
    swapTo(load->name_);
    load->progress_ = 1.0f;
    load->done_ = true;
}

void SceneManager::swapTo(const std::string& name) {
    world_.unloadSceneObjects();
    // Set before the builder runs, so activeScene() already gives the new name there.
    active_ = name;
    {
        World::BuildScope scope(world_);
        builders_.at(name)(world_);
    }
    for (auto& s : world_.systems_) s->sceneLoaded();
}

}  // namespace dh
