// Menu start-up: the two paths the profile calls back (startMenu, menuTutorial) and showGui,
// which the loader calls after the last portrait.
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_system.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "menu/main_loader.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "wire/number_text.h"

namespace dh {

void MainMenu::startMenu() {
    GameServices* services = GameServices::of(world());
    SettingsStore* settings = services ? &services->settings() : nullptr;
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
        Data::seasonPlayer = Data::season;
    }
    headAux = Data::head;
    bodyAux = Data::body;
    genderAux = Data::gender;
    scene::setActive(male, genderAux == "m");
    scene::setActive(female, genderAux != "m");

    ActivateBoxes();
    ActivateBags();

    if (settings) {
        carPlayer = settings->getInt("car");
        distance = settings->getInt("distance");
        // A damaged offer end counts as long past: the offer is renewed.
        timeOffer = wire::parseDouble(settings->getString("time")).value_or(0.0);
        offer = settings->getInt("offer");
    }

    transition = charaterChange = itemBagHead = options = false;
    loading = false;
    timerLevel = timerOffer = timerSeason = false;
    touchableBox = touchableBag = false;
    level = 1;
    lootPage = 0;
    itemBox = 0;
    itemBag = -1;
    percentageFragment = 0.0f;
    maxFragment = 0;
    numberCarUpdate = 0;
    days = hours = minutes = seconds = timeAuxL = timeAuxO = 0.0;

    showBoxBadge();
    scene::setText(moneyText, wire::formatInt(Data::money));

    // The loading screen stays up until the last portrait has arrived (showGui).
    if (MainLoader* loader = MainLoader::loader) {
        loader->loadCars(Data::cars);
        loader->loadCharacters();
    }
}

void MainMenu::menuTutorial() {
    if (GameServices* services = GameServices::of(world())) {
        SettingsStore& settings = services->settings();
        settings.setInt("sound", 1);
        settings.setInt("name", 0);
        settings.setInt("distance", 6);
    }
    distance = 6;
    scene::setActive(panelLoad, false);
    scene::setActive(imageLoading, false);
    scene::setActive(panelMain, true);
    slidePanelMainIn();
}

void MainMenu::showGui() {
    if (Data::newPlayer == "new") {
        Data::newPlayer = "ready";
        // The name typed in the tutorial race becomes the player's.
        if (!Data::nameTuto.empty() && Data::data) Data::data->saveCharacter(Data::nameTuto, Data::genderTuto);
    }
    if (Data::restart) {
        if (!Data::noRivals() && Data::season == Data::seasonPlayer + 1) {
            // The season just ended with a group: the standings decide the reward.
            orederTableEnd();
            return;
        }
        // No group, or more than one season missed: the season is reset without a reward.
        if (!Data::rivals.empty()) Data::rivals.front() = "na";
        if (Data::data) Data::data->endSeason(6);
    }
    scene::setActive(panelMain, true);
    slidePanelMainIn();
    if (Data::firstRate == 2) {
        scene::setActive(panelRate, true);
        scene::scalePopUp(panelRate, true);
    }
}

void MainMenu::slidePanelMainIn() {
    if (panelMain && pointMenu_In)
        world().tweens().moveY(panelMain, pointMenu_In->position().y, scene::kPanelSeconds);
}

}  // namespace dh
