/*
 * Fills the menu's class-wide portrait tables and puts car models into the scene, both through
 * asynchronous requests. Portraits decide when the menu appears: each arrival goes through ready,
 * and the last one removes the loading screen. Cars take two steps, load then instantiate, and
 * count only towards the percentage. Completions test the shared alive_ flag before they touch the
 * loader, which may be gone by then.
 */
#include "menu/main_loader.h"

#include <string>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "menu/scene_ops.h"
#include "race/stats.h"
#include "services/log.h"
#include "wire/number_text.h"

namespace dh {

MainLoader* MainLoader::loader = nullptr;

void MainLoader::awake() {
    loader = this;
    n = 0;
}

void MainLoader::onDestroy() {
    *alive_ = false;
    // Cleared only if still ours, so a loader published since then keeps its place.
    if (loader == this) loader = nullptr;
}

AssetLoader* MainLoader::loaderSystem() const {
    if (assets) return assets;
    auto* found = world().system<AssetLoader>();
    if (!found) log::error("menu loader: no asset-loading system");
    return found;
}

void MainLoader::loadCharacters() {
    AssetLoader* system = loaderSystem();
    if (!system) return;
    n = 0;
    showProgress();
    // A weak pointer covers both endings: the flag turns false in onDestroy, and the lock fails
    // once the loader itself is freed.
    std::weak_ptr<bool> alive = alive_;
    auto request = [this, system, alive](const AssetRef& ref, SpriteRef& slot) {
        system->loadSprite(ref, [this, alive, &slot](SpriteRef sprite) {
            const auto live = alive.lock();
            if (!live || !*live) return;
            slot = std::move(sprite);  // the tables are class-wide: the slot outlives the scene
            ready();
        });
    };
    for (std::size_t i = 0; i < headsM.size(); ++i) {
        request(headsM[i], MainMenu::headsMImg[i]);
        request(headsF[i], MainMenu::headsFImg[i]);
    }
    for (std::size_t i = 0; i < bodiesM.size(); ++i) {
        request(bodiesM[i], MainMenu::bodiesMImg[i]);
        request(bodiesF[i], MainMenu::bodiesFImg[i]);
    }
}

void MainLoader::showProgress() const {
    MainMenu* menu = MainMenu::mainMenu;
    if (!menu || n >= kPortraits) return;
    // Portraits and car models together; the screen goes once the last portrait is in.
    const int total = kPortraits + carsAsked_;
    // Cars asked for later raise the total, so the figure can drop: 56 portraits give 50%, ten
    // cars requested make it 45%, and four of those done bring it to 49%.
    const int done = n + carsDone_;
    scene::setText(menu->textLoading, "Loading " + wire::formatInt(100 * done / total) + "%");
}

void MainLoader::ready() {
    ++n;
    showProgress();
    // An exact match, so the menu is shown once per round, without waiting for cars still loading.
    if (n != kPortraits) return;
    MainMenu* menu = MainMenu::mainMenu;
    if (!menu) return;
    scene::setActive(menu->panelLoad, false);
    scene::setActive(menu->imageLoading, false);
    menu->showGui();
}

void MainLoader::loadCars(const std::vector<int>& cars) {
    // A level of 0 means the car is not owned. Entries beyond the model table are ignored.
    for (std::size_t i = 0; i < cars.size() && i < carsM.size(); ++i)
        if (cars[i] > 0) createCar(static_cast<int>(i));
}

void MainLoader::createCar(int i) {
    if (i < 0 || i >= MainMenu::kCars) {
        log::warn("menu loader: no car " + std::to_string(i));
        return;
    }
    const auto slot = static_cast<std::size_t>(i);
    // placing_ covers the time from request to placement, carsModels the time after it; together
    // they prevent a second copy of a car.
    if (placing_[slot] || MainMenu::carsModels[slot]) return;
    AssetLoader* system = loaderSystem();
    if (!system) return;
    placing_[slot] = true;
    ++carsAsked_;
    std::weak_ptr<bool> alive = alive_;
    system->loadModel(carsM[slot], [this, system, alive, i](const Template* model) {
        const auto live = alive.lock();
        if (!live || !*live) return;
        if (!model) {
            // Frees the slot so that createCar can try again, and counts the car as done so that
            // the percentage does not wait for it.
            placing_[static_cast<std::size_t>(i)] = false;
            ++carsDone_;
            log::warn("menu loader: car model " + std::to_string(i) + " did not load");
            return;
        }
        MainMenu* menu = MainMenu::mainMenu;
        const Transform* place = menu ? menu->carPlace : nullptr;
        const Vec3 position = place ? place->position() : Vec3(0.0f);
        const Quat rotation = place ? place->rotation() : Quat(1, 0, 0, 0);
        system->instantiateAsync(carsM[static_cast<std::size_t>(i)], position, rotation,
                                 [this, alive, i](GameObject* car) {
                                     const auto stillLive = alive.lock();
                                     if (stillLive && *stillLive) {
                                         // Done before the null check below, so a failed
                                         // instantiation also releases its slot.
                                         placing_[static_cast<std::size_t>(i)] = false;
                                         ++carsDone_;
                                         showProgress();
                                     }
                                     if (!car) return;
                                     if (!stillLive || !*stillLive) {
                                         // The menu scene is gone: the model has no place any more.
                                         car->world().destroy(car);
                                         return;
                                     }
                                     MainMenu::carsModels[static_cast<std::size_t>(i)] = car;
                                     // All cars are placed at the same spot, so only the player's
                                     // current one stays visible.
                                     if (i == MainMenu::carPlayer)
                                         MainMenu::carPlayerModel = car;
                                     else
                                         car->setActive(false);
                                     // The menu's views of a car stand off its left side.
                                     if (auto* stats = car->getComponent<Stats>()) {
                                         scene::offsetInModel(stats->point, car->transform(), Vec3(-4.0f, 0.0f, 0.0f));
                                         scene::offsetInModel(stats->target, car->transform(), Vec3(-6.0f, 0.0f, 0.0f));
                                     }
                                 });
    });
}

}  // namespace dh
