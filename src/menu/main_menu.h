// The menu controller: one per menu scene, published as MainMenu::mainMenu. It owns the menu's
// panels and the busy flag `loading`, starts the profile synchronisation when it is created and
// is called back by the profile (startMenu, menuTutorial, getTime, openBox, openBag, newName,
// carInfo, ActivateBoxes, ActivateBags, coinsSound, loadLevel). Its operations live in files by
// concern:
//   main_menu.cpp            class-wide fields, creation, sounds
//   main_menu_startup.cpp    startMenu, menuTutorial, showGui
//   main_menu_clocks.cpp     the server clock copy and its one-second tick
//   main_menu_loot.cpp       boxes and bags
//   main_menu_garage.cpp     car information
//   main_menu_character.cpp  name and look
//   main_menu_race.cpp       the race-scene load
//   main_menu_tables.cpp     season-end standings
//
// Scene bindings (fields marked "scene") are plain pointers set by the menu scene builder; the
// logic never reseats them and skips any that were left unset.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class GameObject;
class Transform;
class Text;
class Image;
class AudioClip;
class AudioSource;

class MainMenu : public Component {
public:
    static constexpr int kCars = 23;
    static constexpr int kHeads = 30;
    static constexpr int kBodies = 26;
    static constexpr int kTableRows = 8;

    // ---- Class-wide (they outlive the scene) ----
    static MainMenu* mainMenu;  // the live controller, or nullptr outside the menu scene
    // Busy: a server transaction, a box or bag opening or a race-scene load is under way.
    static bool loading;
    static int offer;  // car of the current timed offer
    static std::array<SpriteRef, kHeads> headsMImg;
    static std::array<SpriteRef, kHeads> headsFImg;
    static std::array<SpriteRef, kBodies> bodiesMImg;
    static std::array<SpriteRef, kBodies> bodiesFImg;
    static std::array<GameObject*, kCars> carsModels;  // car models in the scene; nullptr = not owned
    static int carPlayer;
    static GameObject* carPlayerModel;
    static bool touchableBox;
    static bool touchableBag;

    // Every class-wide field back to its value at app start (a new app run, and each test).
    static void resetClassFields();

    // ---- Scene: loading screen and main page ----
    GameObject* panelLoad = nullptr;
    GameObject* imageLoading = nullptr;
    Text* textLoading = nullptr;
    GameObject* panelMain = nullptr;
    Transform* pointMenu_In = nullptr;  // y: panelMain shown
    GameObject* panelRate = nullptr;

    // ---- Scene: internet panel (driven by the profile) ----
    GameObject* panelInternet = nullptr;
    GameObject* internetCheck1 = nullptr;  // connection message, first failure
    GameObject* internetCheck2 = nullptr;  // connection message, repeated failure
    GameObject* InternetPart = nullptr;
    GameObject* UpdatePart = nullptr;

    // ---- Scene: money, box badge, loot ----
    Text* moneyText = nullptr;
    GameObject* LootYes = nullptr;
    GameObject* LootNo = nullptr;
    Text* LootN = nullptr;
    GameObject* box1 = nullptr;
    GameObject* box2 = nullptr;
    GameObject* bag = nullptr;
    Text* lootBox1 = nullptr;
    Text* lootBox2 = nullptr;
    Text* lootBag = nullptr;
    Transform* carPlace = nullptr;  // where car models stand

    // ---- Scene: character ----
    GameObject* buttonSave = nullptr;  // save button of the character editor
    GameObject* male = nullptr;
    GameObject* female = nullptr;
    Image* bodyImage = nullptr;
    Image* headImage = nullptr;
    Text* nameText = nullptr;

    // ---- Scene: top table ----
    std::array<Text*, kTableRows> tableTopName{};
    std::array<Text*, kTableRows> tableTopSocre{};
    std::array<Image*, kTableRows> tableTopHead{};
    std::array<Image*, kTableRows> tableTopBody{};
    GameObject* topLoadin = nullptr;
    GameObject* topReady = nullptr;

    // ---- Scene: clocks ----
    Text* TimeSeason = nullptr;

    // ---- Scene: sounds ----
    AudioSource* audioSource = nullptr;
    AudioClip* clicSound = nullptr;
    AudioClip* clicCoins = nullptr;

    // ---- Controller state ----
    bool transition = false;
    bool timerLevel = false;
    bool timerOffer = false;
    bool timerSeason = false;
    int level = 1;  // selected season level, 1-based
    int lootPage = 0;
    int itemBox = 0;
    int itemBag = -1;
    bool itemBagHead = false;
    bool charaterChange = false;
    bool options = false;
    int numberCarUpdate = 0;
    float percentageFragment = 0.0f;
    int maxFragment = 0;
    int distance = 6;
    int headAux = 0;
    int bodyAux = 0;
    std::string genderAux;
    double timeOffer = 0.0;  // end of the current offer, server ms

    // ---- Clocks ----
    double time = 0.0;  // the server clock in ms, as a float widened to double
    double days = 0, hours = 0, minutes = 0, seconds = 0, timeAuxL = 0, timeAuxO = 0;
    double timeSe = 0, daySe = 0, hourSe = 0, minuteSe = 0, secondSe = 0;
    std::string timeStrSe;

    // ---- Hooks ----
    void awake() override;  // frame rate, loading screen, publish, start the profile sync
    void onDestroy() override;

    // ---- Start-up ----
    void startMenu();
    void menuTutorial();
    void showGui();  // after the last character portrait

    // ---- Clocks ----
    // The server time in ms as text; starts the tick on the first call of a menu visit.
    // False (and nothing changed) when the text is not a number.
    bool getTime(const std::string& timeStr);
    Routine clock();
    void toDaysSeason();
    bool clockRunning() const { return clockRunning_; }

    // ---- Loot ----
    // Box badge of the main page: the count of both box kinds, or the "none" badge.
    void showBoxBadge();
    void ActivateBoxes();
    void ActivateBags();
    void openBox();
    void openBag();

    // ---- Garage ----
    void carInfo(int numberCar);

    // ---- Character ----
    void newName();

    // ---- Season tables ----
    void orederTableEnd();

    // ---- Race ----
    // Loads the race scene of the chosen level. Run as a routine of the profile's component so
    // that it outlives this controller, which the load destroys.
    Routine loadLevel();

    // ---- Sounds ----
    void makeSound(AudioClip* clip, float volum);
    void coinsSound();

private:
    void slidePanelMainIn();
    bool clockRunning_ = false;
};

}  // namespace dh
