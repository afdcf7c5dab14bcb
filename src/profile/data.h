// The player profile: the app's in-memory copy of what the game server keeps about the player,
// plus the hand-over values of the next race. Its fields are class-wide so that every component
// reads and writes them directly (Data::money, Data::board…); one live instance, Data::data,
// survives scene loads and runs every exchange with the game server.
//
// Its operations live in files by concern:
//   data.cpp               class-wide fields, creation, first frame
//   data_requests.cpp      sending: awaited requests (one answered flag each) and unawaited ones
//   data_startup.cpp       start-up chain: season, player, rivals, the internet panel
//   data_season.cpp        season end, race opponents, top table
//   data_transactions.cpp  item and money transactions
//
// Awaited request: sent (after an optional wait), then given a fixed time. The first handled
// answer wins; an answer after the time, a second answer, or one that is not "done" where a
// transaction expects it, changes nothing. A field that does not parse stops the handling: what
// was stored before it stays, and the request counts as unanswered, so its time-out handling runs.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class HttpClient;
class MainMenu;

class Data : public Component {
public:
    using IntList = std::vector<int>;
    static constexpr int kSlots = 8;       // racer and rival slots; the player is the last
    static constexpr int kPlayerSlot = 7;
    static constexpr int kHeads = 30;   // head items 0..29
    static constexpr int kBodies = 26;  // body items 0..25
    static constexpr int kTracks = 30;  // race scenes race0..race29

    // ---- Identity and look ----
    static Data* data;  // the live profile, or nullptr before the first menu scene
    static std::string user;    // the device identifier, the player's id on the server
    static std::string name;
    static std::string gender;  // "m" or "f"
    static int head;
    static int body;
    static IntList heads;   // 1 owned, 0 locked, per head item
    static IntList bodies;  // per body item

    // ---- Inventory and cars ----
    static int money;
    static int boxes1;  // ordinary loot boxes
    static int boxes2;  // season-reward boxes
    static int bags;
    static IntList cars;           // per car: level, 0 = not owned
    static IntList carsFragments;  // per car

    // ---- Season standing ----
    static int season;       // season running on the server
    static int players;      // stored only
    static float seasonTime;  // season start, server clock ms (float precision, as on the wire)
    static IntList seasonTracks;  // track of each of the 15 season levels
    static int seasonPlayer;  // season the stored standing belongs to
    static IntList board;     // best total per level in seasonPlayer's season
    static float average1;    // season-stamped total of the standing (season_total.h)
    static float average2;    // season-stamped total of the previous season
    static int rate;          // 0 never asked, 1 asked, 2 rated
    static std::string newPlayer;  // "new" from the server for a new player; the menu makes it "ready"

    // ---- Rivals: slots 0..6, the player in slot 7 ----
    static std::string rivalsStr;            // seven ids joined by ",", or "na"
    static std::vector<std::string> rivals;  // rivalsStr split; first entry "na" = no rivals
    static std::array<std::string, kSlots> rivalsNames;
    static std::array<std::string, kSlots> rivalsGender;
    static std::array<int, kSlots> rivalsHeads;
    static std::array<int, kSlots> rivalsBodies;
    static std::array<float, kSlots> rivalsAverage1;
    static std::array<float, kSlots> rivalsAverage2;
    static std::array<int, kSlots> rivalsSeason;
    // Eight entries after every rivals load; entry 7 is `board` itself (not a copy), so the
    // player's row follows every new best score at once.
    static std::vector<std::shared_ptr<IntList>> rivalsBoard;

    // ---- Opponents of the next race: slots 0..6, the player in slot 7 ----
    static std::array<std::string, kSlots> namesR;
    static std::array<std::string, kSlots> gendersR;
    static std::array<int, kSlots> bodiesR;
    static std::array<int, kSlots> headsR;

    // ---- Race hand-over (menu -> race scene) ----
    static int level;        // 0-based season level
    static int carPlayer;
    static int levelPlayer;
    static bool bonus;
    static float dificulty;  // -1..2 in steps of 0.5; -1.5 marks a beginner race

    // ---- Synchronisation and device ----
    int readyInit = 0;  // start-up step: 0 season, 1 player, 2 rivals pending; 3 complete
    static bool initialized;  // the whole start-up chain ran in this app run
    static bool restart;      // the standing is older than `season`: the menu runs the season end
    static int trys;          // start-up retries, 0 or 1
    static int trysName;      // character-save retries, 0 or 1
    static bool top;          // the menu's top table is loaded and current
    static int firstRate;     // races counted for the rating prompt
    static std::string mod;   // mode marker sent with several requests
    static int frames;        // target frame rate of the menu and race scenes
    static float resolutionScale;  // the renderer's fixed-DPI resolution scale, chosen by memory
    static std::string nameTuto;    // typed in the tutorial race
    static std::string genderTuto;

    // Waits, seconds.
    static constexpr double kAnswerWait = 10.0;
    static constexpr double kPlayerWait = 5.0;
    static constexpr double kWaitBeforeSend = 0.2;  // getSeason and the rating

    // Fixed prices in coins.
    static constexpr int kBoxPrice = 10000;
    static constexpr int kBagPrice = 5000;

    // Every class-wide field back to its value at app start (a new app run, and each test).
    static void resetClassFields();

    // ---- Hooks ----
    void awake() override;  // creation: a second copy destroys itself; else device set-up
    void start() override;  // first frame
    void onDestroy() override;

    // ---- Start-up chain (menu start) ----
    void startData();
    void readSeason();
    void readPlayer();
    void readRivals();
    void findRivals();
    // Internet panel: time-out handling and buttons.
    void showPanelInternetInit();
    void showPanelInternet();
    void cancelPanelInternet1();  // close
    void cancelPanelInternet2();  // retry the pending step
    void disablePanelInternet();
    void buttonUpdate();          // opens the store page

    // ---- Season end, race opponents, top table ----
    void endSeason(int n);  // n: the player's place 0..7 in the season-end table, 6 without one
    void ReadNames();
    void ReadTops();

    // ---- Transactions ----
    void openBox1(int itemBox);
    void openBox2(int itemBox);
    void openBagH(int itemBag);
    void openBagB(int itemBag);
    void saveCharacter(int bodyAux, int headAux);                             // look
    void saveCharacter(const std::string& nameAux, const std::string& genderAux);  // name
    void buyBox1Money();
    void buyBagMoney();
    void saveCars(int newCar, int cost);
    void addRate();
    void rateGame();
    void purchaseCars(int newItem, int amount);
    void purchaseMoney(int amount);  // pack 1..4
    void purchaseBox();
    void purchaseBag();

    // True when the player has no rivals this season (first `rivals` entry "na", or none read).
    static bool noRivals();
    // Season reward of final place n: coins and season boxes.
    struct Reward {
        int coins = 0;
        int boxes = 0;
    };
    static Reward seasonReward(int n);

private:
    // One awaited request: the flag its answer handler and its wait share.
    struct PendingRequest {
        bool done = false;
    };
    // Returns false when a field did not parse: the request then counts as unanswered.
    using AnswerHandler = std::function<bool(const std::string& answer)>;
    struct Exchange {
        std::string endpoint;
        std::vector<std::string> values;  // sent as the `text` values, each percent-encoded
        double waitBefore = 0.0;          // seconds before sending; 0 = send at once
        double waitAfter = kAnswerWait;   // seconds the answer is waited for
        bool expectsDone = false;         // only the answer "done" is handled
        AnswerHandler onAnswer;
        std::function<void()> onTimeout;
    };

    Routine awaited(Exchange exchange);
    void startAwaited(Exchange exchange);
    // Unawaited: the handler runs on any answer; no wait, no failure path.
    void sendUnawaited(const std::string& endpoint, std::vector<std::string> values,
                       std::function<void(const std::string&)> handler);
    std::string url(const std::string& endpoint, const std::vector<std::string>& values) const;
    HttpClient* http() const;
    bool hasFirst() const;  // the tutorial race was finished on this device
    void openStorePage();

    void startRivalsRequest();  // findRivals or readRivals, by `rivals`
    bool storeSeason(const std::string& answer);
    bool storePlayer(const std::string& answer);
    bool storeRivals(const std::string& answer, bool longForm, std::vector<std::string>* ids);
    void fillPlayerSlot();
    void updateBoxBadge();
    void showMoney();
    void saveCharacterRequest(const std::string& nameAux, const std::string& genderAux, int headAux,
                              int bodyAux, bool look);

    // Answer handlers check this before touching the profile: an HTTP client may outlive it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dh
