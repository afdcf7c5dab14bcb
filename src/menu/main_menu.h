// The menu controller: one per menu scene, published as MainMenu::mainMenu. It owns the menu's
// panels and the busy flag `loading`, starts the profile synchronisation when it is created and
// is called back by the profile (startMenu, menuTutorial, getTime, openBox, openBag, newName,
// carInfo, ActivateBoxes, ActivateBags, coinsSound, loadLevel). Its operations live in files by
// concern:
//   main_menu.cpp            class-wide fields, creation, sounds
//   main_menu_startup.cpp    startMenu, menuTutorial, showGui, switches
//   main_menu_navigation.cpp panel slides and pop-ups, the tab bar, Play, close and back, camera
//   main_menu_garage.cpp     the garage page: car buttons, car information, upgrades, loot pools
//   main_menu_race.cpp       the level card, the race car choice, the race start, the scene load
//   main_menu_clocks.cpp     the server clock copy, its one-second tick and the countdowns
//   main_menu_loot.cpp       boxes and bags
//   main_menu_character.cpp  name and look
//   main_menu_options.cpp    the other panel: options and credits
//   main_menu_tables.cpp     the group standings
//
// Scene bindings (fields marked "scene") are plain pointers set by the menu scene builder; the
// logic never reseats them and skips any that were left unset.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class GameObject;
class Transform;
class Text;
class Image;
class AudioSource;
class Camera3th;
class InputField;
class Stats;

class MainMenu : public Component {
public:
    static constexpr int kCars = 23;
    static constexpr int kNormalCars = 14;  // cars 0..13; 14..22 are the special cars
    static constexpr int kHeads = 30;
    static constexpr int kBodies = 26;
    static constexpr int kTableRows = 8;
    static constexpr int kLevels = 15;
    static constexpr int kTracks = 30;
    static constexpr int kViews = 5;   // camera views: 0 podium, 1 race car, 2 character, 3 box, 4 bag
    static constexpr int kLootPages = 5;
    static constexpr int kTabs = 4;    // 0 race, 1 loot, 2 season, 3 top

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

    // ---- Scene: panels and their pages ----
    GameObject* panel1 = nullptr;  // main panel with the four tabs and the tab bar
    GameObject* panelRace = nullptr;
    GameObject* panelLoot = nullptr;
    GameObject* panelSeason = nullptr;
    GameObject* panelTop = nullptr;
    std::array<GameObject*, kTabs> buttons{};  // the tab bar
    GameObject* panel2 = nullptr;  // side panel
    GameObject* panelRace2 = nullptr;
    GameObject* panelLoot2 = nullptr;
    GameObject* panelSeason2 = nullptr;
    GameObject* panelOthers = nullptr;  // other panel
    GameObject* panelOptions = nullptr;
    GameObject* panelCredits = nullptr;
    GameObject* panelRaceCars = nullptr;

    // ---- Scene: pop-ups ----
    GameObject* panelReward = nullptr;
    GameObject* panelRewardWin = nullptr;
    GameObject* panelRewardLose = nullptr;
    GameObject* panelRate = nullptr;
    GameObject* panelInfo = nullptr;
    GameObject* buyBox1 = nullptr;
    GameObject* buyBox2 = nullptr;
    GameObject* buyBag = nullptr;
    GameObject* buyVip = nullptr;
    GameObject* fullItems = nullptr;
    GameObject* unlockBox = nullptr;
    GameObject* unlockStar3 = nullptr;
    GameObject* unlockStar4 = nullptr;
    GameObject* panelName = nullptr;
    GameObject* genderPage = nullptr;
    GameObject* namePage = nullptr;

    // ---- Scene: internet panel (driven by the profile) ----
    GameObject* panelInternet = nullptr;
    GameObject* internetCheck1 = nullptr;  // connection message, first failure
    GameObject* internetCheck2 = nullptr;  // connection message, repeated failure
    GameObject* InternetPart = nullptr;
    GameObject* UpdatePart = nullptr;

    // ---- Scene: anchors (their x or y are slide targets) ----
    Transform* pointMenu_In = nullptr;  // y: panelMain shown
    Transform* pointMenu_Out = nullptr;
    Transform* pointMPanel_In = nullptr;  // x: panel1 and panelOthers
    Transform* pointMPanel_Out = nullptr;
    Transform* pointSPanel_In = nullptr;  // x: panel2
    Transform* pointSPanel_Out = nullptr;
    Transform* pointStats_In = nullptr;  // x: the race car's stat tiles
    Transform* pointStats_Out = nullptr;
    Transform* pointButton_On = nullptr;  // y: the selected tab button
    Transform* pointButton_Off = nullptr;
    Transform* pointName_T = nullptr;  // x: home of the name field

    // ---- Scene: camera and podium ----
    Camera3th* camera = nullptr;
    std::array<Transform*, kViews> points{};
    std::array<Transform*, kViews> targets{};
    Transform* carPlace = nullptr;  // where car models stand
    GameObject* male = nullptr;
    GameObject* female = nullptr;
    std::array<GameObject*, kHeads> headsMasculine{};
    std::array<GameObject*, kHeads> headsFemenine{};
    std::array<GameObject*, kBodies> bodiesMasculine{};
    std::array<GameObject*, kBodies> bodiesFemenine{};

    // ---- Scene: money, box badge, loot ----
    Text* moneyText = nullptr;
    GameObject* LootYes = nullptr;
    GameObject* LootNo = nullptr;
    Text* LootN = nullptr;
    std::array<GameObject*, kLootPages> panelsLoot{};
    std::array<GameObject*, kLootPages> lights{};
    GameObject* box1 = nullptr;
    GameObject* box2 = nullptr;
    GameObject* bag = nullptr;
    Transform* boxPlace = nullptr;
    GameObject* confetiBox = nullptr;
    GameObject* confetiBag = nullptr;
    GameObject* buttonNewCar = nullptr;
    Text* lootBox1 = nullptr;
    Text* lootBox2 = nullptr;
    Text* lootBag = nullptr;

    // ---- Scene: car pictures, garage ----
    std::array<SpriteRef, kCars> imagesCars;
    std::array<Image*, kCars> buttonsCarsLoot{};  // one garage button per car
    GameObject* CheckLoot = nullptr;
    Text* levelCarText = nullptr;
    Text* velocityCarText = nullptr;
    Text* controlCarText = nullptr;
    Text* weightCarText = nullptr;
    Text* updateCarText = nullptr;
    Text* costCarText = nullptr;
    GameObject* updateBar = nullptr;  // scaled along x by the fragment progress
    GameObject* updateButton = nullptr;
    Text* updateLabel = nullptr;  // the upgrade button's word: unlock for a car not owned yet

    // ---- Scene: level card and race car choice ----
    Image* imageLevel = nullptr;
    std::array<SpriteRef, kTracks> imagesLevels;  // one per track number
    Text* textLevel = nullptr;
    Text* textLevelScore = nullptr;
    GameObject* imageCheckBox1 = nullptr;
    std::array<GameObject*, 5> stars{};
    GameObject* imageLock = nullptr;
    Text* textUnlockTime = nullptr;
    GameObject* InfoCarRace = nullptr;
    GameObject* VelocityRace = nullptr;
    GameObject* ControlRace = nullptr;
    GameObject* WeightRace = nullptr;
    Text* textVelocityRace = nullptr;
    Text* textControlRace = nullptr;
    Text* textWeightRace = nullptr;
    std::array<Image*, kCars> buttonsCarsRace{};
    std::array<Image*, 3> buttonsBonusRace{};
    SpriteRef imagesCarQ;  // a car that is not available
    GameObject* CheckRace = nullptr;

    // ---- Scene: character ----
    GameObject* buttonSave = nullptr;  // save button of the character editor
    Image* bodyImage = nullptr;
    Image* headImage = nullptr;
    Text* nameText = nullptr;
    InputField* nameInputFild = nullptr;
    GameObject* nameError = nullptr;

    // ---- Scene: group and top tables ----
    GameObject* raceTable = nullptr;
    GameObject* raceNa = nullptr;
    std::array<Text*, kTableRows> table1Name{};
    std::array<Text*, kTableRows> table1Socre{};
    std::array<Image*, kTableRows> table1Head{};
    std::array<Image*, kTableRows> table1Body{};
    GameObject* seasonTable = nullptr;
    GameObject* seasonNa = nullptr;
    std::array<Text*, kTableRows> table2Name{};
    std::array<Text*, kTableRows> table2Socre{};
    std::array<Image*, kTableRows> table2Head{};
    std::array<Image*, kTableRows> table2Body{};
    std::array<Text*, kTableRows> tableTopName{};
    std::array<Text*, kTableRows> tableTopSocre{};
    std::array<Image*, kTableRows> tableTopHead{};
    std::array<Image*, kTableRows> tableTopBody{};
    GameObject* topLoadin = nullptr;
    GameObject* topReady = nullptr;
    Image* headImageSeason = nullptr;
    Image* bodyImageSeason = nullptr;
    Text* ScoreSeason = nullptr;
    Text* NameSeason = nullptr;
    Text* placeTextRewardW = nullptr;
    Text* moneyTextReward = nullptr;
    GameObject* box1ImgReward = nullptr;
    GameObject* box2ImgReward = nullptr;
    Text* placeTextRewardL = nullptr;
    Text* scoreTextReward = nullptr;

    // ---- Scene: clocks and offer ----
    Text* TimeSeason = nullptr;
    Image* imageOffer = nullptr;
    Text* textTimeOffer = nullptr;

    // ---- Scene: options ----
    Image* soundButton = nullptr;
    Image* nameButton = nullptr;
    SpriteRef buttonOn;
    SpriteRef buttonOff;
    Text* textDistance = nullptr;

    // ---- Scene: sounds ----
    AudioSource* audioSource = nullptr;
    AudioClipRef clicSound;
    AudioClipRef clicCoins;

    // ---- Controller state ----
    bool transition = false;  // a deferred close or a level transition is running
    int buttonsNumber = 0;    // the selected tab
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
    float maxFragment = 0.0f;
    int distance = 6;
    int soundOptions = 1;
    int nameOptions = 0;
    int headAux = 0;
    int bodyAux = 0;
    std::string genderAux;
    double timeOffer = 0.0;  // end of the current offer, server ms
    Stats* stats = nullptr;  // the car previewed by the options
    std::vector<int> lockedHeads, lockedBodies;  // items a bag can still give
    std::vector<int> lockesCarsN, lockesCarsS;   // normal and special cars a box can still give
    std::vector<int> unlockCars;                 // car behind each button of buttonsCarsRace

    // ---- Clocks ----
    double time = 0.0;  // the server clock in ms, as a float widened to double
    double days = 0, hours = 0, minutes = 0, seconds = 0, timeAuxL = 0, timeAuxO = 0;
    double timeSe = 0, daySe = 0, hourSe = 0, minuteSe = 0, secondSe = 0;
    std::string timeStrSe;

    // ---- Hooks ----
    void awake() override;  // frame rate, resolution, loading screen, publish, start the profile sync
    void onDestroy() override;

    // ---- Start-up ----
    void startMenu();
    void menuTutorial();
    void showGui();  // after the last character portrait
    void switches();

    // ---- Navigation ----
    void buttonsPanel(int number);
    void ButtonPlay();
    void ButtonCancelPanel1();
    void ButtonRewardReady();
    void buttonCancelPanelBuy(bool clicS);
    void buttonCancelWrite(bool s);
    Routine disableObject(GameObject* obj, double time);
    Routine changePanel2(int number, double time);
    void changePoint(int i);
    void changePoint(Transform* newPoint, Transform* newTarget);

    // ---- Garage ----
    void fillCarsLoot();
    void buttonCarInfo(int numberCar);
    void carInfo(int numberCar);
    void buttonUpadteCar();
    void getLockedCars();

    // ---- Race selection ----
    void buttonAddLevel();
    void buttonSubLevel();
    void activeStars(int level);  // level counted from 0
    void buttonInfoUnlock();
    void buttonCheckLevel();
    Routine buttonCheckLevelE();
    void fillCarsRace();
    void buttonCarRace(int n);
    void buttonBonusRace(int n);
    void buttonBackLevel();
    Routine buttonBackLevelE();
    void buttonPlayLevel();
    // Loads the race scene of the chosen level. Run as a routine of the profile's component so
    // that it outlives this controller, which the load destroys.
    Routine loadLevel();

    // ---- Clocks ----
    // The server time in ms as text; starts the tick on the first call of a menu visit.
    // False (and nothing changed) when the text is not a number.
    bool getTime(const std::string& timeStr);
    Routine clock();
    void toDaysLevel();
    void toDaysOffer();
    void toDaysSeason();
    void timeRate();  // offer renewal and rating check when the menu is shown
    void buttonRateYes();
    void buttonRateNo();
    bool clockRunning() const { return clockRunning_; }

    // ---- Loot ----
    // Box badge of the main page: the count of both box kinds, or the "none" badge.
    void showBoxBadge();
    void ActivateBoxes();
    void ActivateBags();
    void openBox();
    void openBag();
    void nextLootPanel();
    void buttonOpenBox1();
    void buttonOpenBox2();
    void buttonOpenBag();
    void buttonBuyBox1();
    void buttonBuyBag();
    Routine addNewBag();  // the opened bag's item onto the character
    void buttonAddNewCar();
    void realodBox();
    void buttonAddPageLoot();
    void buttonSubPageLoot();

    // ---- Character ----
    void newName();
    void buttonAddHead();
    void buttonSubHead();
    void buttonAddBody();
    void buttonSubBody();
    void buttonSaveChanges();
    void buttonWrite();
    void buttonGenderMale();
    void buttonGenderFemale();
    void buttonAceptWrite();
    Routine errorWrite();
    void restoreCharacter();
    // The portrait of an item for a gender; nullptr for a number outside the wardrobe.
    static SpriteRef headPortrait(int head, bool isMale);
    static SpriteRef bodyPortrait(int body, bool isMale);
    void getLokedCharacters();

    // ---- Options and credits ----
    void ButtonOptions();
    void ButtonCredits();
    void ButtonCancelPanelOther();
    void switchSound();
    void switchName();
    void buttonAddDistance();
    void buttonSubDistance();

    // ---- Group tables ----
    void orederTable1(int n);
    void orederTable2();
    void orederTableEnd();
    void fillSeasonCard();

    // ---- Sounds ----
    void makeSound(const AudioClipRef& clip, float volum);
    void click() { makeSound(clicSound, 2.0f); }
    void coinsSound();

private:
    // Slides: to the anchor's x (panels) or y (panelMain).
    void slideX(GameObject* panel, const Transform* anchor, double seconds = 0.2);
    void slideY(GameObject* panel, const Transform* anchor, double seconds = 0.2);
    void sidePanelAway();
    void openPopUp(GameObject* popUp);
    void layOutTabBar(int selected);
    void refreshLevelCard();
    void showRaceCarStats();
    void placeLoadingScreen();
    void dressModels();
    bool hasFirst() const;
    void startTutorialRace();
    void prepareCharacterEditor();
    void stepItem(bool head, int step);
    // The information pop-up when there is nothing left to win or none of the loot: true then.
    bool lootRefused(bool nothingLeft, bool noneOwned, GameObject* buyPage);  // an arrow of the editor: the next owned head or body
    // A new offer car and end, counted in two-day steps from the season start; false (no offer
    // drawn) once the season is more than 32 days old.
    bool renewOffer();
    struct TableWidgets {
        const std::array<Text*, kTableRows>& names;
        const std::array<Text*, kTableRows>& scores;
        const std::array<Image*, kTableRows>& heads;
        const std::array<Image*, kTableRows>& bodies;
    };
    TableWidgets table1() const;
    void drawTableRow(int j, const std::pair<int, int>& row, const TableWidgets& table);
    bool clockRunning_ = false;
};

}  // namespace dh
