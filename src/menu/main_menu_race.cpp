// Race selection: the level card of the race tab, the race car choice on the other panel, the
// race start (a level's race or the tutorial race) and the race-scene load behind the loading
// screen.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "menu/car_catalogue.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "services/log.h"
#include "wire/number_text.h"

namespace dh {
namespace {

// Takes a zero-based level. A level without a board entry counts as 0, so its card shows no score,
// stars or box.
int bestScore(int level0) {
    return level0 >= 0 && static_cast<std::size_t>(level0) < Data::board.size()
               ? Data::board[static_cast<std::size_t>(level0)]
               : 0;
}

// 2000 for levels 1 to 3, 3000 for 4 to 6, 4000 from 7 on.
bool boxScoreReached(int level, int score) {
    // The clauses need no lower level bounds because the thresholds rise: level 2 with 2500 passes
    // the first, level 5 with 2500 fails all three, and level 5 with 3200 passes the second.
    return (level <= 3 && score >= 2000) || (level <= 6 && score >= 3000) || score >= 4000;
}

void setInteractable(Image* image, bool on) {
    if (!image) return;
    if (auto* b = image->gameObject().getComponent<Button>()) b->interactable = on;
}

// Copies the world position, so the marker need not share the button's parent. If either is unset
// the marker stays as it was.
void moveOnto(GameObject* marker, const Image* button) {
    if (!marker || !button) return;
    marker->transform().setPosition(button->transform().position());
    marker->setActive(true);
}

}  // namespace

// ---- Level card ------------------------------------------------------------------------------

void MainMenu::refreshLevelCard() {
    // level counts from 1 but the tables in Data count from 0, so level 1 reads entry 0.
    const int l0 = level - 1;
    if (l0 >= 0 && static_cast<std::size_t>(l0) < Data::seasonTracks.size()) {
        // The season decides which track a level uses. A track outside the table leaves the
        // previous picture in place.
        const int track = Data::seasonTracks[static_cast<std::size_t>(l0)];
        if (track >= 0 && track < kTracks) scene::setSprite(imageLevel, imagesLevels[static_cast<std::size_t>(track)]);
    }
    const int score = bestScore(l0);
    scene::setText(textLevelScore, wire::formatInt(score));
    scene::setActive(imageCheckBox1, boxScoreReached(level, score));
    activeStars(l0);
    orederTable1(l0);
    // Set before toDaysLevel, so that a value written by that call is not overwritten. While it is
    // true, buttonCheckLevel only clicks.
    timerLevel = true;
    toDaysLevel();
}

void MainMenu::activeStars(int level0) {
    const int score = bestScore(level0);
    // One star per 1000 points: 3400 lights the first three, 5000 all five. Stars not reached are
    // switched off, which clears those of the level shown before.
    for (int i = 0; i < 5; ++i) scene::setActive(stars[static_cast<std::size_t>(i)], score >= 1000 * (i + 1));
}

void MainMenu::buttonAddLevel() {
    click();
    // Wraps round at both ends together with buttonSubLevel. The 15 in the label is a literal, so
    // it must be changed in both methods if kLevels changes.
    level = level >= kLevels ? 1 : level + 1;
    refreshLevelCard();
    scene::setText(textLevel, wire::formatInt(level) + "/15");
}

void MainMenu::buttonSubLevel() {
    click();
    level = level <= 1 ? kLevels : level - 1;
    refreshLevelCard();
    scene::setText(textLevel, wire::formatInt(level) + "/15");
}

void MainMenu::buttonInfoUnlock() {
    // At 4000 boxScoreReached holds whatever the level, so there is no requirement left to show.
    if (bestScore(level - 1) >= 4000) return;
    click();
    scene::setActive(panelInfo, true);
    scene::setActive(unlockBox, true);
    // The extra stars follow the level groups of boxScoreReached: at 1000 points a star, levels 4
    // to 6 need a third star and levels from 7 on a fourth.
    scene::setActive(unlockStar3, level > 3);
    scene::setActive(unlockStar4, level > 6);
    scene::scalePopUp(panelInfo, true);
}

// ---- Race car choice -------------------------------------------------------------------------

void MainMenu::showRaceCarStats() {
    // carPlayer indexes the catalogue tables below; out of range, the old texts stay.
    if (carPlayer < 0 || carPlayer >= kCars) return;
    const auto c = static_cast<std::size_t>(carPlayer);
    // The catalogue's base values, not the garage's level-adjusted ones.
    scene::setText(textVelocityRace, wire::formatFloat(CarCatalogue::carsVelocity[c]));
    scene::setText(textControlRace, wire::formatFloat(CarCatalogue::carsAngularVelocity[c]));
    scene::setText(textWeightRace, wire::formatInt(CarCatalogue::carsWeight[c]));
}

void MainMenu::buttonCheckLevel() {
    click();
    if (timerLevel) return;  // the level is still closed
    scene::setActive(panelOthers, true);
    scene::setActive(panelRaceCars, true);
    scene::setActive(InfoCarRace, true);
    scene::setActive(panelCredits, false);
    scene::setActive(panelOptions, false);
    showRaceCarStats();
    changePoint(1);
    // Fills the buttons and sets the marker before the routine slides the panel in.
    fillCarsRace();
    startRoutine(buttonCheckLevelE());
}

Routine MainMenu::buttonCheckLevelE() {
    // Blocks the handlers that test transition while the panels change places. The steps start at
    // 0, 0.2, 0.4 and 0.6 s: old panels out, choice panel and velocity in, control in, weight in.
    // The flag drops as the last slide starts, not when it ends.
    transition = true;
    slideX(panel1, pointMPanel_Out);
    slideX(panel2, pointSPanel_Out);
    startRoutine(disableObject(panel1, scene::kPanelSeconds));
    startRoutine(disableObject(panel2, scene::kPanelSeconds));
    co_await wait(scene::kPanelSeconds);
    slideX(panelOthers, pointMPanel_In);
    slideX(VelocityRace, pointStats_In);
    co_await wait(scene::kPanelSeconds);
    slideX(ControlRace, pointStats_In);
    co_await wait(scene::kPanelSeconds);
    slideX(WeightRace, pointStats_In);
    transition = false;
}

void MainMenu::fillCarsRace() {
    // Rebuilt on each visit. Entry n must belong to button n, because buttonCarRace turns a button
    // number into a car through this list.
    unlockCars.clear();
    // Marked again below only when the last chosen car is among the buttons.
    scene::setActive(CheckRace, false);
    // Every bonus button starts as unknown and dead; the loop below opens only those whose car the
    // player has.
    for (Image* b : buttonsBonusRace) {
        scene::setSprite(b, imagesCarQ);
        setInteractable(b, false);
    }
    const int l0 = std::clamp(level - 1, 0, kLevels - 1);
    const int bonus[3] = {CarCatalogue::bonus1[static_cast<std::size_t>(l0)],
                          CarCatalogue::bonus2[static_cast<std::size_t>(l0)],
                          CarCatalogue::bonus3[static_cast<std::size_t>(l0)]};
    std::size_t next = 0;
    for (int j = 0; j < kCars; ++j) {
        if (carLevelOf(j) <= 0) continue;
        const int* hit = std::find(std::begin(bonus), std::end(bonus), j);
        // The position within bonus is also the button number: a car equal to bonus2 of this level
        // goes to button 1. It then skips the ordinary list, so a bonus car is offered once, as a
        // bonus car.
        if (hit != std::end(bonus)) {
            Image* b = buttonsBonusRace[static_cast<std::size_t>(hit - bonus)];
            scene::setSprite(b, imagesCars[static_cast<std::size_t>(j)]);
            setInteractable(b, true);
            if (j == carPlayer) {
                moveOnto(CheckRace, b);
                Data::bonus = true;
            }
            continue;
        }
        // next advances even when the button is unset, which keeps the buttons in line with
        // unlockCars.
        Image* b = buttonsCarsRace[next++];
        if (b) {
            b->gameObject().setActive(true);
            b->sprite = imagesCars[static_cast<std::size_t>(j)];
        }
        unlockCars.push_back(j);
        if (j == carPlayer) {
            moveOnto(CheckRace, b);
            Data::bonus = false;
        }
    }
    // Hides the buttons past the last car, which an earlier fill with more ordinary cars may have
    // left active.
    for (; next < buttonsCarsRace.size(); ++next)
        if (buttonsCarsRace[next]) buttonsCarsRace[next]->gameObject().setActive(false);
}

void MainMenu::buttonCarRace(int n) {
    // n is the button's position among the ordinary cars, not a car number.
    if (n < 0 || static_cast<std::size_t>(n) >= unlockCars.size()) return;
    click();
    moveOnto(CheckRace, buttonsCarsRace[static_cast<std::size_t>(n)]);
    Data::bonus = false;
    // The old model has to be hidden before the pointer is replaced, or it would stay visible
    // beside the new one.
    scene::setActive(carPlayerModel, false);
    const int c = unlockCars[static_cast<std::size_t>(n)];
    carPlayerModel = carsModels[static_cast<std::size_t>(c)];
    carPlayer = c;
    scene::setActive(carPlayerModel, true);
    showRaceCarStats();
}

void MainMenu::buttonBonusRace(int n) {
    // Does not test whether the car is unlocked; it relies on fillCarsRace leaving only unlocked
    // bonus buttons interactable.
    if (n < 0 || n > 2) return;
    click();
    moveOnto(CheckRace, buttonsBonusRace[static_cast<std::size_t>(n)]);
    Data::bonus = true;
    scene::setActive(carPlayerModel, false);
    const auto l0 = static_cast<std::size_t>(std::clamp(level - 1, 0, kLevels - 1));
    // The order must match the bonus array in fillCarsRace, or a button would pick a car other
    // than the one it shows.
    const int c = n == 0 ? CarCatalogue::bonus1[l0] : n == 1 ? CarCatalogue::bonus2[l0] : CarCatalogue::bonus3[l0];
    carPlayerModel = carsModels[static_cast<std::size_t>(c)];
    carPlayer = c;
    scene::setActive(carPlayerModel, true);
    showRaceCarStats();
}

void MainMenu::buttonBackLevel() {
    click();
    scene::setActive(panelOthers, true);
    scene::setActive(panelRaceCars, true);
    scene::setActive(panelCredits, false);
    scene::setActive(panelOptions, false);
    changePoint(0);
    startRoutine(buttonBackLevelE());
}

Routine MainMenu::buttonBackLevelE() {
    // Undoes buttonCheckLevelE in 0.2 s steps: choice panel out at 0, panel1 in and velocity out
    // at 0.2, control out at 0.4, weight out at 0.6, panel2 in at 0.8. The level card's panels are
    // activated first because they were disabled on the way here.
    transition = true;
    scene::setActive(panel1, true);
    scene::setActive(panel2, true);
    slideX(panelOthers, pointMPanel_Out);
    startRoutine(disableObject(panelOthers, scene::kPanelSeconds));
    startRoutine(disableObject(panelRaceCars, scene::kPanelSeconds));
    co_await wait(scene::kPanelSeconds);
    slideX(panel1, pointMPanel_In);
    slideX(VelocityRace, pointStats_Out);
    co_await wait(scene::kPanelSeconds);
    slideX(ControlRace, pointStats_Out);
    co_await wait(scene::kPanelSeconds);
    slideX(WeightRace, pointStats_Out);
    startRoutine(disableObject(InfoCarRace, scene::kPanelSeconds));
    co_await wait(scene::kPanelSeconds);
    slideX(panel2, pointSPanel_In);
    transition = false;
}

// ---- Race start ------------------------------------------------------------------------------

void MainMenu::placeLoadingScreen() {
    if (panelLoad && pointMenu_In) {
        Vec3 p = panelLoad->transform().position();
        // Only y changes: the screen lands up to 360 units above or below the menu's resting
        // point, at random on each start.
        p.y = pointMenu_In->position().y + world().random().range(-360.0f, 360.0f);
        panelLoad->transform().setPosition(p);
    }
    scene::setActive(panelLoad, true);
    scene::setActive(imageLoading, true);
    scene::setText(textLoading, "Loading 10%");
}

void MainMenu::buttonPlayLevel() {
    click();
    // A second press still clicks but must not start another race. loadLevel clears the flag when
    // no load could begin, so the player can try again.
    if (loading) return;
    loading = true;
    placeLoadingScreen();
    Data::carPlayer = carPlayer;
    if (GameServices* services = GameServices::of(world())) services->settings().setInt("car", carPlayer);
    Data::levelPlayer = carLevelOf(carPlayer);
    // Stored zero-based, as loadLevel uses it directly as an index into seasonTracks: level 1
    // becomes 0.
    Data::level = level - 1;
    int levels = 0;
    for (int l : Data::cars) levels += l;
    // The sum covers the levels of all cars. Levels 2, 2 and 1 make 5 and still get the beginner's
    // value; from 6 on dificulty keeps the value it had.
    if (levels <= 5) Data::dificulty = -1.5f;
    if (Data::data) Data::data->ReadNames();
}

// Follows the steps of buttonPlayLevel, but leaves the menu's carPlayer and the stored "car"
// setting alone, so the fixed car does not replace the player's choice.
void MainMenu::startTutorialRace() {
    click();
    if (loading) return;
    loading = true;
    placeLoadingScreen();
    // A fixed first race: car 4 on the season's first level, as a beginner, under a stand-in name.
    Data::carPlayer = 4;
    Data::levelPlayer = 1;
    Data::level = 0;
    Data::dificulty = -1.5f;
    Data::name = "player";
    Data::gender = "m";
    Data::head = 0;
    Data::body = 0;
    if (Data::data) Data::data->ReadNames();
}

Routine MainMenu::loadLevel() {
    // Runs on the profile's component: the swap destroys this controller and its texts, so
    // nothing of them is touched once the load reports done.
    World& w = world();
    // Held in the routine's own frame, so the loop does not read the member again after a
    // suspension.
    Text* text = textLoading;
    const int chosen = Data::level;
    const int track = chosen >= 0 && static_cast<std::size_t>(chosen) < Data::seasonTracks.size()
                          ? Data::seasonTracks[static_cast<std::size_t>(chosen)]
                          : -1;
    if (track < 0 || track >= kTracks) {
        log::error("menu: level " + wire::formatInt(chosen) + " has no track this season");
        loading = false;
        co_return;
    }
    // The scene name is built from the track, not the level: track 3 loads "race3".
    const auto load = w.scenes().loadSceneAsync("race" + wire::formatInt(track));
    if (!load) {
        loading = false;
        co_return;
    }
    while (!load->isDone()) {
        // Progress 0.9 counts as complete: 0.45 shows 50, and anything above 0.9 is held at 100.
        const float shown = std::min(1.0f, load->progress() / 0.9f) * 100.0f;
        scene::setText(text, "Loading " + wire::formatFloat(shown) + "%");
        co_await nextFrame();
    }
}

}  // namespace dh
