// Menu start-up: the two paths the profile calls back (startMenu, menuTutorial), showGui, which
// the loader calls after the last portrait, and the stored switches.
#include "engine/audio/audio_system.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "menu/main_loader.h"
#include "menu/main_menu.h"
#include "menu/menu_settings.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "vehicles/camera3th.h"
#include "wire/number_text.h"

namespace dh {

void MainMenu::startMenu() {
    GameServices* services = GameServices::of(world());
    SettingsStore* settings = services ? &services->settings() : nullptr;
    // The "time" key marks a finished first start. menuTutorial writes sound, name and distance
    // but not this key, so the first startMenu after the tutorial still fills in everything.
    if (settings && !settings->hasKey("time")) {
        // First menu start on this device.
        settings->setInt("sound", 1);
        settings->setInt("name", 0);
        settings->setInt("distance", 6);
        settings->setInt("car", 0);
        settings->setString("time", "0");
        offer = world().random().range(14, 22);
        settings->setInt("offer", offer);
        Data::restart = false;
        // With restart off and the seasons equal, showGui does not take a first start for a season
        // end.
        Data::seasonPlayer = Data::season;
    }
    headAux = Data::head;
    bodyAux = Data::body;
    genderAux = Data::gender;
    dressModels();
    if (camera) camera->setEnabled(true);

    switches();
    fillCarsLoot();
    ActivateBoxes();
    ActivateBags();
    getLokedCharacters();
    getLockedCars();

    if (settings) {
        // Read after the first-start block, so fresh defaults are picked up like any stored value.
        // Each getter also repairs its key, so what arrives here is in range for the tables it
        // indexes.
        MenuSettings stored(*settings, world().random());
        carPlayer = stored.car();
        distance = stored.distance();
        timeOffer = stored.offerEnd();
        offer = stored.offer();
    }
    // Has to follow the read above, because offer is the index of the picture.
    scene::setSprite(imageOffer, imagesCars[static_cast<std::size_t>(offer)]);

    // Returns the controller to its starting state. A loading flag left true would make both race
    // starts click and do nothing, and transition left true would block the options, credits and
    // cancel buttons.
    transition = charaterChange = itemBagHead = options = false;
    loading = false;
    timerLevel = timerOffer = timerSeason = false;
    touchableBox = touchableBag = false;
    level = 1;
    lootPage = 0;
    itemBox = 0;
    itemBag = -1;
    percentageFragment = 0.0f;
    maxFragment = 0.0f;
    numberCarUpdate = 0;
    days = hours = minutes = seconds = timeAuxL = timeAuxO = 0.0;

    showBoxBadge();
    scene::setText(moneyText, wire::formatInt(Data::money));

    // The loading screen stays up until the last portrait has arrived (showGui).
    if (MainLoader* loader = MainLoader::loader) {
        // The main panel is not brought in here; without a loader neither call is made and showGui
        // has to be reached some other way.
        loader->loadCars(Data::cars);
        loader->loadCharacters();
    }
}

void MainMenu::dressModels() {
    // Both models wear the profile's items; only the one of the player's gender is shown.
    scene::setActive(male, Data::gender == "m");
    scene::setActive(female, Data::gender != "m");
    for (int h = 0; h < kHeads; ++h) {
        // Compares every index, so the previous item goes off as the new one comes on. A
        // Data::head outside the range leaves no head active.
        scene::setActive(headsMasculine[static_cast<std::size_t>(h)], h == Data::head);
        scene::setActive(headsFemenine[static_cast<std::size_t>(h)], h == Data::head);
    }
    for (int b = 0; b < kBodies; ++b) {
        scene::setActive(bodiesMasculine[static_cast<std::size_t>(b)], b == Data::body);
        scene::setActive(bodiesFemenine[static_cast<std::size_t>(b)], b == Data::body);
    }
}

// Needs no portraits, so it takes the loading screen down and slides the main panel in itself
// instead of waiting for showGui.
void MainMenu::menuTutorial() {
    if (GameServices* services = GameServices::of(world())) {
        SettingsStore& settings = services->settings();
        settings.setInt("sound", 1);
        settings.setInt("name", 0);
        settings.setInt("distance", 6);
    }
    // Set outside the block, so the preview distance is valid even without services to store it.
    distance = 6;
    scene::setActive(panelLoad, false);
    scene::setActive(imageLoading, false);
    scene::setActive(panelMain, true);
    slideY(panelMain, pointMenu_In);
}

void MainMenu::showGui() {
    if (Data::newPlayer == "new") {
        // Changed before the save, so a later showGui does not save the tutorial name again.
        Data::newPlayer = "ready";
        // The name typed in the tutorial race becomes the player's.
        if (!Data::nameTuto.empty() && Data::data) Data::data->saveCharacter(Data::nameTuto, Data::genderTuto);
    }
    if (Data::restart) {
        // Exactly one season must have passed: a profile at season 7 gets its reward in season 8,
        // while in season 9 it falls through to the plain reset.
        if (!Data::noRivals() && Data::season == Data::seasonPlayer + 1) {
            // The season just ended with a group: the standings decide the reward.
            orederTableEnd();
            scene::setActive(panel2, true);
            scene::setActive(panelReward, true);
            scene::setActive(panelRace2, true);
            scene::setActive(raceTable, true);
            scene::setActive(panelLoot2, false);
            scene::setActive(panelSeason2, false);
            slideX(panel2, pointSPanel_In);
            scene::scalePopUp(panelReward, true);
            if (Data::firstRate == 2) openPopUp(panelRate);
            // Leaves the main panel out, as the reward pop-up and the standings are on screen
            // instead.
            return;
        }
        // No group, or more than one season missed: the season is reset without a reward.
        if (!Data::rivals.empty() && Data::rivals.front() != "na") Data::rivals.front() = "na";
        // orederTableEnd passes the player's zero-based place here; this path has no standings and
        // passes a fixed 6.
        if (Data::data) Data::data->endSeason(6);
    }
    scene::setActive(panelMain, true);
    slideY(panelMain, pointMenu_In);
    timeRate();
    if (Data::firstRate == 2) openPopUp(panelRate);
}

void MainMenu::switches() {
    GameServices* services = GameServices::of(world());
    if (!services) return;
    MenuSettings stored(services->settings(), world().random());
    soundOptions = stored.sound();
    if (soundOptions != 0) {
        scene::setSprite(soundButton, buttonOn);
    } else {
        scene::setSprite(soundButton, buttonOff);
        // Only the off state touches the volume; with sound on, the master volume stays as it is.
        if (auto* audio = world().system<AudioSystem>()) audio->setMasterVolume(0.0f);
    }
    nameOptions = stored.name();
    scene::setSprite(nameButton, nameOptions != 0 ? buttonOn : buttonOff);
}

}  // namespace dh
