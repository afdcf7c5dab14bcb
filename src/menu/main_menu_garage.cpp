// The garage page: the car buttons, the car shown in the side panel, its upgrade, and the cars a
// loot box can still give a fragment of.
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "menu/car_catalogue.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "wire/number_text.h"

namespace dh {
namespace {

// Shows what the player has of each car and lets one be upgraded. Levels and fragment counts are
// read from Data through entryOf, which gives 0 for an index outside the list, so a car missing
// there counts as level 0 without fragments. carInfo fills the side panel and leaves
// numberCarUpdate, maxFragment and percentageFragment behind; buttonUpadteCar decides from these,
// so it relies on carInfo having run for the car on show. getLockedCars builds the two pools the
// boxes draw from.
int entryOf(const Data::IntList& list, int n) {
    return n >= 0 && static_cast<std::size_t>(n) < list.size() ? list[static_cast<std::size_t>(n)] : 0;
}

const Vec4 kCostColor{90 / 255.0f, 47 / 255.0f, 11 / 255.0f, 1.0f};
const Vec4 kCostTooHigh{1.0f, 0.0f, 45 / 255.0f, 1.0f};

}  // namespace

int carLevelOf(int n) { return entryOf(Data::cars, n); }
int carFragmentsOf(int n) { return entryOf(Data::carsFragments, n); }

// Gives a car its picture and a working button once it has a fragment. It switches buttons on and
// does not switch any off, so it can be repeated whenever fragments were added.
void MainMenu::fillCarsLoot() {
    for (int i = 0; i < kCars; ++i) {
        if (carFragmentsOf(i) <= 0) continue;
        Image* button = buttonsCarsLoot[static_cast<std::size_t>(i)];
        scene::setSprite(button, imagesCars[static_cast<std::size_t>(i)]);
        if (button)
            if (auto* b = button->gameObject().getComponent<Button>()) b->interactable = true;
    }
}

void MainMenu::buttonCarInfo(int numberCar) {
    if (numberCar < 0 || numberCar >= kCars) return;
    click();
    carInfo(numberCar);
}

void MainMenu::carInfo(int numberCar) {
    if (numberCar < 0 || numberCar >= kCars) return;
    const auto n = static_cast<std::size_t>(numberCar);
    scene::setActive(panel2, true);
    scene::setActive(panelLoot2, true);
    scene::setActive(panelRace2, false);
    scene::setActive(panelSeason2, false);
    scene::setActive(CheckLoot, true);
    // Moves the one selection mark onto the chosen car's button.
    if (CheckLoot && buttonsCarsLoot[n]) CheckLoot->transform().setPosition(buttonsCarsLoot[n]->transform().position());

    numberCarUpdate = numberCar;
    // Undoes the colour buttonUpadteCar leaves after a refusal.
    if (costCarText) costCarText->color = kCostColor;
    const int L = carLevelOf(numberCar);
    scene::setText(levelCarText, wire::formatInt(L));
    // The catalogue value times ten, plus 5 for each level above the first: 20 gives 200 at level
    // 1 and 210 at level 3. A car at level 0 shows 5 less than at level 1.
    const float velocity = CarCatalogue::carsVelocity[n] * 10.0f + static_cast<float>(5 * L - 5);
    scene::setText(velocityCarText, wire::formatFloat(velocity));
    const float control = CarCatalogue::carsAngularVelocity[n] + CarCatalogue::carScalateAV[n] * static_cast<float>(L - 1);
    // One decimal, halves to even (the default rounding mode), as a double.
    const double shown = std::nearbyint(static_cast<double>(control) * 10.0) / 10.0;
    scene::setText(controlCarText, wire::formatDouble(shown));
    scene::setText(weightCarText, wire::formatInt(CarCatalogue::carsWeight[n]));

    // The profile's count is a running total that upgrades do not lower, so the fragments used up
    // to level L are taken off here. With 30 collected and 20 spent, 10 are available.
    const int available = carFragmentsOf(numberCar) - CarCatalogue::fragmentsSpent(L);
    maxFragment = static_cast<float>(CarCatalogue::fragmentsNeeded(L));
    percentageFragment = static_cast<float>(available) / maxFragment;
    // Capping makes a full bar exactly 1, which the equality tests here and in buttonUpadteCar
    // depend on: 12 of 10 gives 1.2 and becomes 1, while 7 of 10 stays below and hides the button.
    if (percentageFragment >= 1.0f) percentageFragment = 1.0f;
    scene::setActive(updateButton, percentageFragment == 1.0f);
    scene::setText(updateLabel, L == 0 ? "Unlock" : "Upgrade");
    // The price grows with the level: 10 fragments at level 1 cost 10 * 2 * 1000 = 20000.
    // buttonUpadteCar repeats this formula, so the two must change together.
    scene::setText(costCarText, wire::formatFloat(maxFragment * static_cast<float>(L + 1) * 1000.0f));
    scene::setText(updateCarText, wire::formatInt(available) + "/" + wire::formatFloat(maxFragment));

    // A profile with fewer fragments than its level used (never from the server) shows an empty bar.
    if (updateBar)
        world().tweens().scaleTo(updateBar, Vec3(std::max(0.0f, percentageFragment), 1.0f, 0.0f), 0.1);
    slideX(panel2, pointSPanel_In);
}

void MainMenu::buttonUpadteCar() {
    if (loading) return;
    click();
    const int L = carLevelOf(numberCarUpdate);
    const int price = static_cast<int>(std::nearbyint(maxFragment * static_cast<float>(L + 1) * 1000.0f));
    if (percentageFragment == 1.0f && price <= Data::money && Data::data) {
        // Blocks further presses while the purchase is under way; a second one would send the same
        // upgrade again.
        loading = true;
        Data::data->saveCars(numberCarUpdate, price);
        return;
    }
    if (costCarText) costCarText->color = kCostTooHigh;
}

// Rebuilds both pools from empty. A car leaves them once its fragments reach kFragmentsFull;
// indices below kNormalCars go to the normal pool, the others to the special one.
void MainMenu::getLockedCars() {
    lockesCarsN.clear();
    lockesCarsS.clear();
    for (int i = 0; i < kCars; ++i) {
        if (carFragmentsOf(i) >= CarCatalogue::kFragmentsFull) continue;
        (i < kNormalCars ? lockesCarsN : lockesCarsS).push_back(i);
    }
}

}  // namespace dh
