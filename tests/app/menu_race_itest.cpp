// The game as a player meets it, against the real game server over loopback HTTP: a new device
// from the first frame through the tutorial race to the menu with the typed name, its loot box
// and the upgrade the fragment pays for, the bag's item worn, then a level's race with that car
// and back to the menu with the money and boxes the server holds. The server's clock
// follows the virtual clock; the client waits on its sockets between frames.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "menu/box.h"
#include "menu/support/menu_world.h"
#include "services/curl_http_client.h"
#include "support/scratch_game_server.h"
#include "wire/answer_text.h"

namespace dh::testing {
namespace {

class MenuAgainstServer : public ::testing::Test {
protected:
    void SetUp() override { adminRace::autopilot = true; }
    void TearDown() override { adminRace::autopilot = false; }

    // Frames until `done` holds (at most `limit` virtual seconds); the network between frames.
    bool drive(MenuWorld& w, const std::function<bool()>& done, double limit = 30.0) {
        const double end = w.world.now() + limit;
        while (!done()) {
            if (w.world.now() > end) return false;
            if (http_.inFlight() > 0) http_.waitForActivity(20);
            server_.follow(w.world.now());
            w.world.runFrames(1);
        }
        return true;
    }
    // The player's record as the server holds it now (a fresh getPlayer).
    std::vector<std::string> serverRecord(MenuWorld& w) {
        std::vector<std::string> fields;
        bool answered = false;
        http_.get(server_.url() + "/getPlayer?text=" + w.device.id + "," + std::to_string(Data::season) + ",no",
                  [&](const std::string& body) {
                      for (auto f : wire::split(body, '/')) fields.emplace_back(f);
                      answered = true;
                  });
        drive(w, [&] { return answered; });
        return fields;
    }

    test::ScratchGameServer server_;  // noon of day 13, then the game's own time
    CurlHttpClient http_;
};

TEST_F(MenuAgainstServer, ANewDeviceThroughTheTutorialRaceItsBoxAnUpgradeAndALevelsRace) {
    MenuWorld w(&http_, server_.url(), true);
    w.device.id = "itest-menu-0001";
    w.openMenu();
    ASSERT_TRUE(drive(w, [&] { return w.menu().panelMain->activeSelf(); })) << "no main page";
    w.world.runFor(0.3);

    // Play on a new device: the tutorial race.
    w.tap("ButtonPlay");
    ASSERT_TRUE(drive(w, [&] { return adminRace::admin != nullptr; })) << "no race scene";
    ASSERT_TRUE(drive(w, [&] { return adminRace::admin->panelTutorial2->activeInHierarchy(); }, 600.0))
        << "the tutorial race did not end";
    adminRace& race = *adminRace::admin;
    race.buttonTutorial2();
    race.buttonTutorial3();
    race.buttonGenderF();
    race.nameInputFild->setText("Ada7");
    race.buttonSaveName();
    EXPECT_TRUE(w.settings.hasKey("first"));

    // Back in the menu: the whole start-up, then the name saved on the server.
    ASSERT_TRUE(drive(w, [&] { return MainMenu::mainMenu && w.menu().panelMain->activeSelf(); })) << "no menu";
    ASSERT_TRUE(drive(w, [&] { return Data::name == "Ada7"; })) << "the tutorial name was not saved";
    EXPECT_EQ(Data::gender, "f");
    const auto named = serverRecord(w);
    ASSERT_GE(named.size(), 19u);
    EXPECT_EQ(named[15], "Ada7");

    // The new player's loot box: three taps on it give a car a fragment the server granted.
    MainMenu* m = &w.menu();
    w.world.runFor(0.3);
    w.tap("ButtonPlay");
    w.world.runFor(0.3);
    w.tap("buttons1");
    w.world.runFor(0.3);
    ASSERT_GT(Data::boxes1, 0) << "a new player has a box";
    w.tap("buttonOpenBox1");
    ASSERT_TRUE(drive(w, [&] { return MainMenu::touchableBox; })) << "the box was not granted";
    const int car = m->itemBox;
    for (int t = 0; t < 3; ++t) {
        m->box1->getComponent<Box>()->onTap();
        w.world.runFor(0.3);
    }
    w.tap("buttonNewCar");
    w.world.runFor(0.3);
    EXPECT_EQ(serverRecord(w)[10], wire::formatIntList(Data::carsFragments)) << "the server holds the fragment";

    // The starting bag: the item it gives, worn and saved in the editor, is what the server holds.
    m->buttonSubPageLoot();
    w.world.runFor(0.3);
    w.tap("buttonOpenBag");
    ASSERT_TRUE(drive(w, [&] { return MainMenu::touchableBag; })) << "the bag was not granted";
    const int item = m->itemBag;
    const bool head = m->itemBagHead;
    m->bag->getComponent<Bag>()->onTap();
    w.world.runFor(1.6);
    EXPECT_EQ(serverRecord(w)[head ? 13 : 5], wire::formatIntList(head ? Data::heads : Data::bodies))
        << "the server holds the item";
    m->buttonSubPageLoot();
    w.world.runFor(0.3);
    for (int i = 0; i < 30 && (head ? m->headAux : m->bodyAux) != item; ++i) head ? m->buttonAddHead() : m->buttonAddBody();
    ASSERT_EQ(head ? m->headAux : m->bodyAux, item) << "the arrows reach the new item";
    w.tap("buttonSave");
    ASSERT_TRUE(drive(w, [&] { return (head ? Data::head : Data::body) == item; })) << "the look was not saved";
    EXPECT_EQ(serverRecord(w)[head ? 12 : 6], std::to_string(item));
    m->buttonAddPageLoot();
    m->buttonAddPageLoot();
    w.world.runFor(0.3);

    // The garage: a fragment more than the level needs upgrades (or unlocks) the car.
    m->buttonAddPageLoot();
    w.world.runFor(0.3);
    const int level = Data::cars[static_cast<std::size_t>(car)];
    m->buttonCarInfo(car);
    w.world.runFor(0.3);
    if (m->updateButton->activeSelf()) {
        w.tap("updateButton");
        ASSERT_TRUE(drive(w, [&] { return Data::cars[static_cast<std::size_t>(car)] == level + 1; })) << "no upgrade";
        EXPECT_EQ(serverRecord(w)[9], wire::formatIntList(Data::cars));
        w.world.runFrames(6);
        EXPECT_NE(MainMenu::carsModels[static_cast<std::size_t>(car)], nullptr);
    }

    // A level's race with that car when it is owned, else the first owned one.
    w.tap("buttons0");
    w.world.runFor(0.5);
    w.tap("buttonCheckLevel");
    w.world.runFor(0.7);
    ASSERT_TRUE(m->panelRaceCars->activeInHierarchy()) << "the level is closed";
    for (std::size_t i = 0; i < m->unlockCars.size(); ++i)
        if (m->unlockCars[i] == car) m->buttonCarRace(static_cast<int>(i));
    const int raced = MainMenu::carPlayer;
    w.tap("buttonPlayLevel");
    ASSERT_TRUE(drive(w, [&] { return adminRace::admin != nullptr; })) << "no race scene";
    EXPECT_EQ(Data::carPlayer, raced);
    ASSERT_TRUE(drive(w, [&] { return adminRace::admin->ready; }, 600.0)) << "no result";
    adminRace::admin->loadMenu();
    ASSERT_TRUE(drive(w, [&] { return MainMenu::mainMenu && w.menu().panelMain->activeSelf(); })) << "no menu";
    EXPECT_EQ(w.count("getSeason"), 0) << "the real server answered, not the script";
    EXPECT_EQ(MainMenu::carPlayer, raced) << "the chosen car is kept";

    const auto held = serverRecord(w);
    ASSERT_GE(held.size(), 19u);
    EXPECT_EQ(w.menu().moneyText->text, held[14]);
    EXPECT_EQ(std::to_string(Data::boxes1), held[7]);
    const int boxes = std::stoi(held[7]) + std::stoi(held[8]);
    EXPECT_EQ(w.menu().LootYes->activeSelf(), boxes > 0);
    if (boxes > 0) {
        EXPECT_EQ(w.menu().LootN->text, std::to_string(boxes));
    }
    EXPECT_GT(std::stoi(held[14]), 0);
}

}  // namespace
}  // namespace dh::testing
