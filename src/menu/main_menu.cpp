#include "menu/main_menu.h"

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "services/log.h"

namespace dh {

MainMenu* MainMenu::mainMenu = nullptr;
bool MainMenu::loading = false;
int MainMenu::offer = 0;
std::array<SpriteRef, MainMenu::kHeads> MainMenu::headsMImg;
std::array<SpriteRef, MainMenu::kHeads> MainMenu::headsFImg;
std::array<SpriteRef, MainMenu::kBodies> MainMenu::bodiesMImg;
std::array<SpriteRef, MainMenu::kBodies> MainMenu::bodiesFImg;
std::array<GameObject*, MainMenu::kCars> MainMenu::carsModels{};
int MainMenu::carPlayer = 0;
GameObject* MainMenu::carPlayerModel = nullptr;
bool MainMenu::touchableBox = false;
bool MainMenu::touchableBag = false;

void MainMenu::resetClassFields() {
    mainMenu = nullptr;
    loading = false;
    offer = 0;
    headsMImg = {};
    headsFImg = {};
    bodiesMImg = {};
    bodiesFImg = {};
    carsModels = {};
    carPlayer = 0;
    carPlayerModel = nullptr;
    touchableBox = touchableBag = false;
}

void MainMenu::awake() {
    world().setTargetFrameRate(Data::frames);
    // The profile chose the 3D resolution by the device's memory; the menu scene is the first
    // scene, so this is where it reaches the renderer.
    if (auto* render = world().system<RenderSettings>()) render->setResolutionScale(Data::resolutionScale);
    if (panelLoad) {
        Transform& t = panelLoad->transform();
        t.setPosition(t.position() - Vec3(0.0f, 400.0f, 0.0f));
    }
    mainMenu = this;
    // The loading screen stays up until the profile calls back.
    if (Data::data)
        Data::data->startData();
    else
        log::error("menu: no profile in the scene; the menu cannot start");
}

void MainMenu::onDestroy() {
    if (mainMenu == this) mainMenu = nullptr;
    // The car models die with the scene: keep no pointer to them for the next visit to trip on.
    carsModels = {};
    carPlayerModel = nullptr;
}

bool MainMenu::hasFirst() const {
    const GameServices* services = GameServices::of(world());
    return services && services->settings().hasKey("first");
}

void MainMenu::makeSound(const AudioClipRef& clip, float volum) {
    if (audioSource && clip) audioSource->playOneShot(clip, volum);
}

void MainMenu::coinsSound() { makeSound(clicCoins, 2.0f); }

}  // namespace dh
