// The race controller: one per race scene, published as adminRace::admin. It owns the race from
// the scene load to the return to the menu: server time, the eight-car grid, the release, points,
// the finish and ranking, the podium, the result save and its evaluation, the reward and the
// loading screen. Its operations live in files by concern:
//   admin_race_setup.cpp   creation, server time, grid, names, levels, portraits, start routine
//   admin_race_score.cpp   the points counter
//   admin_race_finish.cpp  ranking at the finish, finish sequence, podium, result canvas
//   admin_race_result.cpp  evaluation of the saved result (place, time, stars, reward, best)
//   admin_race_save.cpp    result save with retry, rewarded money, no-internet panel, menu load
//   admin_race_power.cpp   power button and its roulette
//   admin_race_tutorial.cpp  the first race's ending: tutorial pages, gender and name
//   admin_race.cpp         class-wide fields, creation, server sending, no-internet panel buttons
//
// Scene bindings (every field marked "scene") are plain pointers set by the race scene builder
// (content/race_scene); the race logic never reseats them, and skips one that is unset. A "point"
// is a Transform: a position and a rotation of a scene object.
//
// Server exchanges: getTime, saveRace and rewardMoney are each given a fixed wait per attempt;
// two attempts fail -> the no-internet panel, whose buttons try again (two more attempts) or go
// back to the menu, so no race is left without a way on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_loader.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class Transform;
class GameObject;
class Text;
class Image;
class InputField;
class AudioSource;
class Animator;
class CarVariables;
class Camera3th;
class FixedTouchField;
class checkPoint;
class musicGame;
class Inventory;

class adminRace : public Component {
public:
    // Class-wide.
    static adminRace* admin;  // the live controller of the race scene, or nullptr
    static bool sound;        // sound is on in this race ("sound" setting is 1)
    // Development runs (--autopilot): the computer driver drives the player's car; when it crosses
    // the line the finish sequence starts as usual, but the rest of the field races on and is
    // counted at the line (those still out after kFieldWait are ranked where they are), so every
    // car gets a real finishing time.
    static bool autopilot;
    static constexpr double kFieldWait = 120.0;
    // Hashed animation parameter names: "walk" (zombies) and "dance2" (podium dance).
    static const int walk;
    static const int dance2;

    // ---- Fields, in declaration order ----
    int positions = 0;        // scene: route sections a car must have entered to finish
    double timer = 0.0;       // scene: the track's par time in seconds, sent with the result
    int score = 0;            // player's points in this race
    int scoreAux = 0;         // points the on-screen counter shows (runs behind score)
    double time0 = 0.0;       // race start, server clock milliseconds (getTime answer)
    int position = 0;         // player's final place, 1-based
    Text* scoreText = nullptr;             // scene: on-screen points counter
    Camera3th* mainCamera = nullptr;       // scene: race camera (point, target, velocity set here)
    Transform* PointWin = nullptr;         // scene: podium camera position
    Transform* TargetWin = nullptr;        // scene: podium camera look-at point
    Transform* positionCarWin = nullptr;   // scene: where the player's car model stands on the podium
    GameObject* pjMale = nullptr;          // scene: male podium character
    GameObject* pjFemale = nullptr;        // scene: female podium character
    Animator* animationPj = nullptr;       // the shown podium character's animator, taken at the finish
    Inventory* inventory = nullptr;        // scene: dresses the podium character
    GameObject* canvasWin = nullptr;       // scene: result canvas
    GameObject* panelWiners = nullptr;     // scene: winners page of the result canvas
    GameObject* panelScore = nullptr;      // scene: score page of the result canvas
    GameObject* panelControls = nullptr;   // scene: driving controls, shown at the start
    FixedTouchField* touchFild = nullptr;  // scene: the steering touch area
    Text* TextWinPointsScore = nullptr;    // scene: score page texts
    Text* TextWinTime = nullptr;
    Text* TextWinTimeScore = nullptr;
    Text* TextWinPlace = nullptr;
    Text* TextWinPlaceScore = nullptr;
    Text* TextWinTotalScore = nullptr;
    Text* TextWinReward = nullptr;
    std::array<GameObject*, 5> stars{};    // scene: result stars
    GameObject* labelScore = nullptr;      // scene: the points label, slid away at the finish
    GameObject* textBonus = nullptr;       // scene: marker of a bonus race
    GameObject* imageBox = nullptr;        // scene: shown when the result awards a loot box
    GameObject* bottonPower = nullptr;     // scene: the power button
    std::array<GameObject*, 3> powers{};   // scene: roulette icons 0 oil, 1 missile, 2 speed; children
                                           //   of bottonPower, so their places are local (0, +-70)
    GameObject* panelStart = nullptr;      // scene: covers the track until the player's car is on the grid
    GameObject* panelLoad = nullptr;       // scene: loading screen of the return to the menu
    GameObject* imageLoading = nullptr;
    Text* textLoading = nullptr;
    GameObject* panelNoInternet = nullptr;  // scene: shown when the server cannot be reached
    GameObject* panelTutorial1 = nullptr;   // scene: tutorial and naming pages
    GameObject* panelTutorial = nullptr;
    GameObject* panelTutorial2 = nullptr;
    GameObject* panelTutorial3 = nullptr;
    GameObject* panelGender = nullptr;
    GameObject* panelName = nullptr;
    InputField* nameInputFild = nullptr;    // scene: name entry
    Transform* pointName = nullptr;         // scene: rest position of the name field
    std::uint32_t raysMask = 0xFFFFFFFBu;   // scene: layers the computer cars' rays see (bit per layer)
    dh::checkPoint* checkPoint = nullptr;   // scene: respawn points of the start section
    std::vector<Transform*> points;         // scene: first waypoint of each grid column (at least 4)
    AudioClipRef tapSound;                  // scene: roulette tick
    AudioClipRef clicSound;                 // scene: button click
    AudioSource* audioSource = nullptr;     // the controller's own source, taken at creation
    bool name = false;                      // write the player's name over the player's car
    std::array<Transform*, 8> starts{};     // scene: grid start points (position + rotation)
    std::vector<AssetRef> carsAI;           // scene: 23 computer-car models
    std::vector<AssetRef> carsPlayer;       // scene: 23 drivable player cars, catalogue order
    std::vector<AssetRef> carsM;            // scene: 23 display models for the podium
    std::vector<AssetRef> headsM, headsF;   // scene: 30 head portraits each
    std::vector<AssetRef> bodiesM, bodiesF; // scene: 26 body portraits each
    std::array<Text*, 8> namesWin{};        // scene: winners rows
    std::array<Image*, 8> bodyWin{};
    std::array<Image*, 8> headWin{};
    std::array<SpriteRef, 8> headWinSp{};   // portraits loaded for racer numbers 0..7
    std::array<SpriteRef, 8> bodyWinSp{};
    int distance = 0;                       // camera distance setting
    std::vector<CarVariables*> cars;        // every car created for this race, creation order
    std::vector<CarVariables*> carsRuning;  // cars still racing
    std::vector<CarVariables*> winers;      // finished cars, finishing order
    musicGame* music = nullptr;             // scene: race music
    CarVariables* player = nullptr;         // the player's car
    int bonus = 0;                          // money added to the reward in a bonus race: 200 or 0
    std::string bonusStr = "no";            // "yes" in a bonus race; sent with the result
    int limit = 0;                          // leading entries of carsAI the computer cars come from
    int reward = 0;                         // money reward of the race
    bool ready = false;                     // race released; later: the return to the menu is open
    bool readyEnd = false;                  // first half of the finish handshake has happened
    int tries = 0;                          // failed save attempts

    // The asset loader (nullptr: the world's asset-loading system, taken at creation).
    AssetLoader* assets = nullptr;

    // ---- Race set-up ----
    void awake() override;   // settings, admin, getTimeIInit
    void start() override;   // frame rate, rating counter
    void onDestroy() override;
    void getTimeIInit();
    void createCars();
    void checkNames();
    void createCarAI(int i, int j, int k);
    void createCarPlayer(int i, int j);
    int getLevel();
    void loadImgB(int i, int j, const std::string& g);
    void loadImgH(int i, int j, const std::string& g);
    Routine go();

    // ---- Scoring, positions and finish ----
    void updateScore(int addScore);
    void win();              // the player's car has just crossed the line (called by Goal)
    void playerFinished();   // Goal: win(), or with the autopilot the finish sequence with the field still out
    Routine winE();          // finish sequence
    void ActivePanelWin();
    void buttonNext1();
    void getCarPlayerWin();
    Routine dance();
    // Result evaluation of a saveRace answer ("ms/timeScore/box"). False when the answer is
    // malformed: nothing is changed then and the attempt stays open for its time-out.
    bool evaluateResult(const std::string& answer);

    // ---- Loot roulette and power button ----
    Routine playerLoot();    // started on the controller when the player's car takes a pickup
    void power();            // the power button
    Routine resetPower();
    static constexpr float kRoulettePlace = 70.0f;  // canvas units above/below the window centre

    // ---- Result save and return to the menu ----
    Routine Save();
    void adReward();
    void loadMenu();
    Routine loadLevel();
    // "Loading p%": p = 100 * progress / 0.9, clamped to 0..100, up to seven significant digits.
    static std::string loadingText(float progress);
    // No-internet panel: try the failed request again, or give up and go to the menu.
    void buttonRetry();
    void buttonMenu();
    // The race start the result is saved with: time0 moved on by the time the race stood
    // paused (World::heldSeconds) since the getTime answer, so the server, which measures the
    // race as its clock's now minus this start, counts no pause. Fixed at the first save attempt
    // (the pause closes at the finish), so every retry sends the same start.
    double savedStart();
    // Quit from the pause: the race is left without a result, back to the menu.
    void leaveRace();
    bool leaving() const { return leaving_; }

    // ---- Tutorial ending (first race): three pages, gender, name, then the menu ----
    Routine winTutorial();
    void buttonTutorial2();
    void buttonTutorial3();
    void buttonGenderM();
    void buttonGenderF();
    void buttonSaveName();
    Routine errorWrite();    // shakes the name field
    // 3 to 12 ASCII letters or digits.
    static bool acceptedName(const std::string& name);

    // What the no-internet panel's retry repeats.
    enum class Pending { none, time, save, reward };
    Pending pending = Pending::none;
    int timeTries = 0;    // failed getTime attempts since the last retry
    int rewardTries = 0;  // failed rewardMoney attempts since the last retry

    // Waits per attempt, seconds.
    static constexpr double kSaveWait = 10.0;
    static constexpr double kTimeWait = 10.0;
    static constexpr double kRewardWait = 10.0;
    static constexpr double kStartDelay = 2.0;   // from the eighth car to the release
    static constexpr double kCountStep = 0.02;   // points counter: one point per step

private:
    struct Attempt {
        bool done = false;  // set by the handled answer or by the end of the wait, whichever is first
    };
    // Sends `endpoint` with `values`; `onAnswer` runs for an answer while the attempt is open and
    // returns whether it was handled. Null-safe without services (nothing is sent).
    void send(const std::string& endpoint, std::vector<std::string> values, std::shared_ptr<Attempt> attempt,
              std::function<bool(const std::string&)> onAnswer);
    bool hasFirst() const;
    void showNoInternet(Pending what);
    void playClick();
    void startCar(CarVariables* car);
    Routine countScore();
    Routine awaitField();
    void rankRunning();  // ranks every car still racing behind the finished ones
    void fillWinnersList();  // rows of the winners list for every finished car, in finishing order
    Routine requestTime();
    Routine requestReward();
    RoutineHandle counter_;             // the running points count
    bool leaving_ = false;              // the menu load has started
    bool rewardPending_ = false;        // a rewardMoney exchange is open
    double heldAtTime0_ = 0.0;          // World::heldSeconds when time0 arrived
    double savedStart_ = 0.0;           // savedStart() once fixed; 0 = not yet
    // Answer and load handlers check this: the HTTP client and the loader outlive the scene.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dh
