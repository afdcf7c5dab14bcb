/*
 * Assembles the menu world: profile object, controller, podium, canvas, asset loader and music,
 * with the controller passed from builder to builder so that each can store the widgets it makes
 * on it. Pictures are bound to the controller before the panels, because the race car buttons take
 * imagesCarQ as they are created. The canvas parts then follow in drawing order. Registration
 * wraps the same build in a function, so the scene can be built again from the stored content.
 */
#include "content/menu_scene/menu_scene.h"

#include <string>

#include "content/cars/car_assets.h"
#include "content/cars/car_pictures.h"
#include "content/characters/character_portraits.h"
#include "content/menu_scene/menu_scene_parts.h"
#include "content/menu_scene/track_pictures.h"
#include "content/music_objects.h"
#include "content/sound_clips.h"
#include "engine/assets/asset_catalog.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"
#include "menu/main_loader.h"
#include "menu/main_menu.h"
#include "profile/data.h"

namespace dh {
namespace {

void bindPictures(MainMenu& m, AssetCatalog* catalog) {
    // With no catalog the picture fields keep their defaults; the loader is still filled, since it
    // takes references and needs no catalog.
    if (!catalog) return;
    for (int i = 0; i < MainMenu::kCars; ++i) m.imagesCars[static_cast<std::size_t>(i)] = catalog->sprite(carPictureRef(i));
    m.imagesCarQ = catalog->sprite(kCarPictureUnknownRef);
    for (int t = 0; t < MainMenu::kTracks; ++t)
        m.imagesLevels[static_cast<std::size_t>(t)] = catalog->sprite(trackPictureRef(t));
}

// The flag picks the set, true for the M arrays and false for the F arrays, and the array index is
// the portrait's own index.
void bindLoader(MainLoader& loader) {
    for (int i = 0; i < MainMenu::kHeads; ++i) {
        loader.headsM[static_cast<std::size_t>(i)] = headPortraitRef(true, i);
        loader.headsF[static_cast<std::size_t>(i)] = headPortraitRef(false, i);
    }
    for (int i = 0; i < MainMenu::kBodies; ++i) {
        loader.bodiesM[static_cast<std::size_t>(i)] = bodyPortraitRef(true, i);
        loader.bodiesF[static_cast<std::size_t>(i)] = bodyPortraitRef(false, i);
    }
    for (int i = 0; i < MainMenu::kCars; ++i) loader.carsM[static_cast<std::size_t>(i)] = carModelRef(i);
}

}  // namespace

void buildMenuScene(World& w, const MenuSceneContent& content) {
    // The profile first: it exists (or, after a race, hands over to the surviving one) before
    // the controller starts it.
    w.createObject("Data")->addComponent<Data>();

    GameObject* controller = w.createObject("MainMenu");
    auto* m = controller->addComponent<MainMenu>();
    m->audioSource = controller->addComponent<AudioSource>();
    if (content.sounds) {
        m->clicSound = content.sounds->click;
        m->clicCoins = content.sounds->coins;
    }
    bindPictures(*m, content.catalog);

    buildMenuPodium(w, *m, content.sounds.get());

    GameObject* canvas = w.createObject("Canvas");
    canvas->addComponent<Canvas>();
    MenuUi ui(w);
    buildMainPage(ui, canvas, *m);
    buildMainPanel(ui, canvas, *m);
    buildSidePanel(ui, canvas, *m);
    buildOtherPanel(ui, canvas, *m);
    buildTopBar(ui, canvas, *m);
    buildPopUps(ui, canvas, *m);
    buildStore(ui, canvas, *m);
    buildLoadingScreen(ui, canvas, *m);
    buildInternetPanel(ui, canvas, *m);

    bindLoader(*w.createObject("MainLoader")->addComponent<MainLoader>());
    buildMenuMusic(w, content.music.get());
}

void registerMenuScene(World& world, const MenuSceneContent& content) {
    // The capture copies the content, so the shared clips stay alive with the registration. The
    // catalog is a plain pointer and must outlive it.
    world.scenes().registerScene(kMenuScene, [content](World& w) { buildMenuScene(w, content); });
}

}  // namespace dh
