// The menu scene as the game builds it: the two start-up paths, navigation and its guards, the
// garage, the race selection and the tutorial start, on the virtual clock with a scripted server.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/car_catalogue.h"
#include "menu/support/menu_world.h"
#include "race/stats.h"
#include "wire/number_text.h"

namespace dh::testing {
namespace {

// From the main page to the car choice of `level`, with every level open.
void openCarChoice(MenuWorld& w, int level = 1) {
    // The level must lie between 1 and 15. The arrow wraps, so any other number would keep the
    // loop turning for ever.
    MainMenu& m = w.menu();
    w.tap("ButtonPlay");
    w.world.runFor(0.3);
    while (m.level != level) m.buttonAddLevel();
    // With the season start at 0 the server time is decades past it, beyond the opening of the
    // last level. toDaysLevel must run afterwards: it clears timerLevel, and the car choice stays
    // shut while a level still counts down.
    Data::seasonTime = 0.0f;
    m.toDaysLevel();
    w.tap("buttonCheckLevel");
    EXPECT_TRUE(m.transition) << "the panels change places";
    // Lets the panels finish their slide; until then transition makes navigation refuse.
    w.world.runFor(0.7);
}

// "first" is absent here, which sends the start-up down the short path: no player is asked for, no
// portrait or car is loaded, and the main page comes right after the season answer.
TEST(MenuStart, ANewDeviceGetsTheMainPageAtOnceWithNothingLoaded) {
    MenuWorld w;
    w.openMenu();
    MainMenu& m = w.menu();
    EXPECT_TRUE(m.panelLoad->activeSelf());
    w.answer("getSeason", seasonAnswer());
    EXPECT_EQ(w.count("getPlayer"), 0) << "a device without the tutorial race reads no player";
    EXPECT_FALSE(m.panelLoad->activeSelf());
    EXPECT_TRUE(m.panelMain->activeSelf());
    w.world.runFor(0.3);
    EXPECT_FLOAT_EQ(m.panelMain->transform().position().y, m.pointMenu_In->position().y);
    EXPECT_EQ(w.assets->pending(), 0);
    EXPECT_EQ(MainLoader::loader->n, 0);
    EXPECT_EQ(w.settings.getInt("distance"), 6);
    EXPECT_FALSE(w.settings.hasKey("time")) << "the menu's first start comes after the tutorial race";

    // Options need the tutorial race; Play starts it.
    w.tap("ButtonOptions");
    EXPECT_FALSE(m.panelOthers->activeSelf());
    EXPECT_EQ(w.clicks(), 0);
    w.tap("ButtonPlay");
    EXPECT_EQ(w.clicks(), 1);
    EXPECT_TRUE(MainMenu::loading);
    EXPECT_TRUE(m.panelLoad->activeSelf());
    EXPECT_EQ(m.textLoading->text, "Loading 10%");
    EXPECT_EQ(Data::carPlayer, 4);
    // levelPlayer counts from 1 and level from 0, so the first level is 1 in one and 0 in the
    // other.
    EXPECT_EQ(Data::levelPlayer, 1);
    EXPECT_EQ(Data::level, 0);
    EXPECT_FLOAT_EQ(Data::dificulty, -1.5f);
    EXPECT_EQ(Data::name, "player");
    // Car 4 belongs to the tutorial; storing it would make it the chosen car at the next menu
    // start.
    EXPECT_FALSE(w.settings.hasKey("car"));
    const float y = m.panelLoad->transform().position().y;
    EXPECT_GE(y, m.pointMenu_In->position().y - 360.0f);
    EXPECT_LE(y, m.pointMenu_In->position().y + 360.0f);
    // loading is set by the first tap and makes the second one do nothing, so a single getNames
    // goes out.
    w.tap("ButtonPlay");  // a second tap while the race is readied
    EXPECT_EQ(w.count("getNames"), 1);
    w.answer("getNames", namesAnswer());
    ASSERT_TRUE(w.world.runUntil([&] { return w.world.find("race10") != nullptr; }, 2.0))
        << "the tutorial races the season's first level";
}

TEST(MenuStart, AReturningPlayerWaitsOnTheLoadingScreenWhileItsPercentageClimbs) {
    MenuWorld w;
    w.returningDevice();
    w.openMenu();
    MainMenu& m = w.menu();
    w.answer("getSeason", seasonAnswer());
    w.answer("getPlayer", playerWith({1, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 3}));
    // Still in time although the menu is open, because the stored choice is read later in the
    // start-up.
    w.settings.setInt("car", 5);
    w.answer("getRivals", rivalsAnswer(false));
    std::vector<std::string> shown;
    // The limit of 5 s turns a loading screen that stays up into a failed assertion instead of an
    // endless loop.
    while (m.panelLoad->activeSelf() && w.world.now() < 5.0) {
        if (shown.empty() || shown.back() != m.textLoading->text) shown.push_back(m.textLoading->text);
        w.world.runFrames(1);
    }
    ASSERT_FALSE(m.panelLoad->activeSelf());
    ASSERT_GE(shown.size(), 3u) << "the percentage moves while the portraits arrive";
    int last = -1;
    for (const std::string& s : shown) {
        // "Loading " is 8 characters long, and stoi stops at the percent sign: "Loading 10%" gives
        // 10.
        const int percent = std::stoi(s.substr(8));
        EXPECT_GE(percent, last) << s;
        last = percent;
    }
    EXPECT_TRUE(m.panelMain->activeSelf());
    for (int i = 0; i < MainMenu::kHeads; ++i) EXPECT_TRUE(MainMenu::headsFImg[static_cast<std::size_t>(i)]);

    // The owned cars stand on the podium; the chosen one shows, with the menu's view offsets.
    w.world.runFrames(4);
    ASSERT_TRUE(MainMenu::carsModels[0] && MainMenu::carsModels[5]);
    EXPECT_FALSE(MainMenu::carsModels[0]->activeSelf());
    EXPECT_EQ(MainMenu::carPlayerModel, MainMenu::carsModels[5]);
    EXPECT_TRUE(MainMenu::carPlayerModel->activeSelf());
    auto* stats = MainMenu::carPlayerModel->getComponent<Stats>();
    const Template* model = sharedCatalog().model(carModelRef(5));
    // A new instance of the same template gives the original view points, so the offsets are
    // measured against the model's own data and not against fixed numbers.
    GameObject* fresh = w.world.instantiate(*model, Vec3(0.0f), Quat(1, 0, 0, 0));
    const Stats* original = fresh->getComponent<Stats>();
    // The shift must happen once per placed model; applied twice, these would read -8 and -12.
    EXPECT_NEAR(stats->point->localPosition().x, original->point->localPosition().x - 4.0f, 1e-4f);
    EXPECT_NEAR(stats->target->localPosition().x, original->target->localPosition().x - 6.0f, 1e-4f);
    EXPECT_NEAR(stats->point->localPosition().y, original->point->localPosition().y, 1e-4f);

    // Dressed as the profile says: female, head 4, body 3.
    EXPECT_TRUE(m.female->activeSelf());
    EXPECT_FALSE(m.male->activeSelf());
    EXPECT_TRUE(m.headsFemenine[4]->activeSelf());
    EXPECT_FALSE(m.headsFemenine[0]->activeSelf());
    EXPECT_TRUE(m.bodiesFemenine[3]->activeSelf());
}

// Each value fails in its own way: text where a number belongs, a distance above the bound of 10,
// an offer below 14, a time that does not parse, and a switch that is neither 0 nor 1.
TEST(MenuStart, ADamagedSettingReadsAsItsFirstStartDefault) {
    MenuWorld w;
    w.returningDevice();
    w.settings.setString("car", "fast");
    w.settings.setInt("distance", 40);
    w.settings.setInt("offer", 3);
    w.settings.setString("time", "soon");
    w.settings.setInt("sound", 7);
    w.openMenu();
    w.answer("getSeason", seasonAnswer());
    w.answer("getPlayer", playerAnswer());
    w.answer("getRivals", rivalsAnswer(false));
    MainMenu& m = w.menu();
    EXPECT_EQ(MainMenu::carPlayer, 0);
    EXPECT_EQ(m.distance, 6);
    EXPECT_GE(MainMenu::offer, 14);
    EXPECT_LE(MainMenu::offer, 22);
    EXPECT_EQ(m.soundOptions, 1);
    EXPECT_EQ(w.settings.getInt("distance"), 6) << "the store is mended";
    EXPECT_EQ(w.settings.getInt("car"), 0);
}

// Tab changes are measured as differences in the click count: the tap on tab 0 and the repeated
// tap on tab 1 add 0, the changes add 1. The last step returns to tab 0 to show that the race page
// and its second panel come back.
TEST(MenuNavigation, TheSelectedTabDoesNothingAndPlaysNoSound) {
    MenuWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    w.tap("ButtonPlay");
    w.world.runFor(0.5);
    ASSERT_TRUE(m.panel1->activeSelf());
    EXPECT_EQ(m.buttonsNumber, 0);
    const float selectedY = m.pointButton_On->position().y;
    EXPECT_FLOAT_EQ(m.buttons[0]->transform().position().y, selectedY);
    EXPECT_FLOAT_EQ(m.buttons[1]->transform().position().y, m.pointButton_Off->position().y);

    const struct {
        int tab;
        GameObject* MainMenu::*page;
        int clicks;  // added by this tap
    } steps[] = {{0, &MainMenu::panelRace, 0}, {1, &MainMenu::panelLoot, 1}, {1, &MainMenu::panelLoot, 0},
                 {2, &MainMenu::panelSeason, 1}, {3, &MainMenu::panelTop, 1}, {0, &MainMenu::panelRace, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tab);
        const int before = w.clicks();
        w.tap("buttons" + std::to_string(s.tab));
        w.world.runFor(0.4);
        EXPECT_EQ(w.clicks() - before, s.clicks);
        EXPECT_TRUE((m.*s.page)->activeSelf());
        EXPECT_EQ(m.buttonsNumber, s.tab);
        EXPECT_FLOAT_EQ(m.buttons[static_cast<std::size_t>(s.tab)]->transform().position().y, selectedY);
    }
    EXPECT_TRUE(m.panelRace2->activeSelf()) << "the race tab brings its standings back";
    EXPECT_FALSE(m.panelLoot->activeSelf());
}

// Two directions are covered: forward, where the main page is closing, and back, where panel1 and
// panel2 are. In both the opposite button has to wait, or the pending close would hide a page that
// was just opened again.
TEST(MenuNavigation, PlayAndTheBackButtonsWaitForAPendingClose) {
    MenuWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    w.tap("ButtonPlay");
    EXPECT_TRUE(m.transition) << "the main page's close is pending";
    w.world.runFor(0.1);
    // Called without a tap, so the guard inside the method is what holds; 0.1 s is still within
    // the close.
    m.ButtonCancelPanel1();
    EXPECT_TRUE(m.panel1->activeSelf());
    w.world.runFor(0.2);
    EXPECT_FALSE(m.transition);
    EXPECT_FALSE(m.panelMain->activeSelf());
    w.tap("ButtonCancelPanel1");
    EXPECT_TRUE(m.panelMain->activeSelf());
    const int clicks = w.clicks();
    m.ButtonPlay();  // the two closes are pending
    EXPECT_EQ(w.clicks(), clicks);
    w.world.runFor(0.25);
    EXPECT_FALSE(m.panel1->activeSelf());
    EXPECT_FALSE(m.panel2->activeSelf());
    m.ButtonPlay();
    EXPECT_EQ(w.clicks(), clicks + 1);
    EXPECT_TRUE(m.panel1->activeSelf());
}

// The count shows the fragments left after those used by the levels reached. Level 1 has used 1,
// so 3 reads 2/2; level 2 has used 3, so 3 reads 0/4 and 9 reads 6/4; level 9 has used 31, so 35
// reads 4/4.
TEST(MenuGarage, FragmentsPriceAndUpgradeAtTheEdges) {
    struct Case {
        const char* what;
        int level, fragments, money;
        const char* count;
        const char* price;
        // The button depends on the fragments, the request on fragments and money. Money equal to
        // the price is enough: 1000 for 1000 and 40000 for 40000 are sent, 11999 for 12000 is not.
        bool button;
        bool sends;
    } cases[] = {
        {"locked car, one fragment", 0, 1, 1000, "1/1", "1000", true, true},
        {"level 1 with 3", 1, 3, 5000, "2/2", "4000", true, true},
        {"level 2 with 3", 2, 3, 50000, "0/4", "12000", false, false},
        {"more than needed", 2, 9, 11999, "6/4", "12000", true, false},
        {"level 9 to 10", 9, 35, 40000, "4/4", "40000", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        std::vector<int> levels{1, 0, c.level}, parts{1, 0, c.fragments};
        w.startReturningPlayer(playerWith(levels, parts, c.money));
        MainMenu& m = w.menu();
        m.carInfo(2);
        EXPECT_EQ(m.updateCarText->text, c.count);
        EXPECT_EQ(m.costCarText->text, c.price);
        EXPECT_EQ(m.updateButton->activeSelf(), c.button);
        EXPECT_EQ(m.updateLabel->text, c.level == 0 ? "Unlock" : "Upgrade");
        w.world.runFor(0.2);
        // The bar stops at full width: 6 of 4 is 1.5 and still shows as 1.
        EXPECT_FLOAT_EQ(m.updateBar->transform().localScale().x, std::min(1.0f, m.percentageFragment));
        // Called directly, as the third case has no visible button; the method must refuse by
        // itself.
        m.buttonUpadteCar();
        EXPECT_EQ(w.pending("saveCar"), c.sends);
        if (!c.sends) {
            EXPECT_NEAR(m.costCarText->color.x, 1.0f, 1e-6f) << "the price turns red";
            continue;
        }
        w.answer("saveCar", "done");
        EXPECT_EQ(Data::cars[2], c.level + 1);
        EXPECT_EQ(Data::money, c.money - std::stoi(c.price));
        EXPECT_EQ(m.levelCarText->text, std::to_string(c.level + 1));
        EXPECT_FALSE(MainMenu::loading);
        if (c.level == 0) {
            // The model is loaded in the background and needs a few frames. It stays hidden
            // because unlocking a car does not choose it.
            w.world.runFrames(6);
            ASSERT_TRUE(MainMenu::carsModels[2]) << "the unlocked car's model joins the podium";
            EXPECT_FALSE(MainMenu::carsModels[2]->activeSelf());
        }
    }
}

// A car leaves the loot pools at 35 fragments, not at a level: car 0 at level 10 and the still
// locked car 15 are both out, while car 6 with 34 stays in. Of 23 cars that leaves 21, the 13
// normal and 8 special ones.
TEST(MenuGarage, CarFiguresAndThePoolsOfLootableCars) {
    MenuWorld w;
    std::vector<int> levels(23, 0), parts(23, 0);
    levels[0] = 10, parts[0] = 35;  // full: no more fragments
    levels[6] = 3, parts[6] = 34;
    levels[4] = 1, parts[4] = 1;
    parts[15] = 35;
    w.startReturningPlayer(playerWith(levels, parts));
    MainMenu& m = w.menu();
    m.carInfo(0);
    EXPECT_EQ(m.velocityCarText->text, "129");
    m.carInfo(6);
    EXPECT_EQ(m.controlCarText->text, "10.4");
    m.carInfo(4);
    EXPECT_EQ(m.controlCarText->text, "12");
    EXPECT_EQ(m.weightCarText->text, "2400");
    EXPECT_EQ(std::count(m.lockesCarsN.begin(), m.lockesCarsN.end(), 0), 0);
    EXPECT_EQ(std::count(m.lockesCarsN.begin(), m.lockesCarsN.end(), 6), 1);
    EXPECT_EQ(m.lockesCarsN.size(), 13u);
    EXPECT_EQ(m.lockesCarsS.size(), 8u);
    // Only cars with fragments have a working garage button.
    EXPECT_TRUE(m.buttonsCarsLoot[4]->gameObject().getComponent<Button>()->interactable);
    EXPECT_FALSE(m.buttonsCarsLoot[5]->gameObject().getComponent<Button>()->interactable);
}

// Scores are listed by level, starting with level 1. Levels 2 and 5 share 2500 and both light 2
// stars, but of the two just level 2 gets the check mark: the mark asks for a score that differs
// between levels. 3999 lights 3 stars on level 8 and still misses its mark.
TEST(MenuRace, LevelArrowsWrapAndTheCardFollowsTheBestScore) {
    MenuWorld w;
    auto f = playerFields();
    f[4] = "100,2500,0,0,2500,0,0,3999,0,0,0,0,0,0,4200";
    w.startReturningPlayer(joinFields(f));
    MainMenu& m = w.menu();
    w.tap("ButtonPlay");
    w.world.runFor(0.3);
    EXPECT_EQ(m.textLevel->text, "1/15");
    m.buttonSubLevel();
    EXPECT_EQ(m.level, 15);
    EXPECT_EQ(m.textLevel->text, "15/15");
    EXPECT_EQ(m.textLevelScore->text, "4200");
    EXPECT_TRUE(m.imageCheckBox1->activeSelf());
    m.buttonAddLevel();
    EXPECT_EQ(m.level, 1);
    const struct {
        int level;
        bool check;
        int stars;
    } cards[] = {{2, true, 2}, {5, false, 2}, {8, false, 3}};
    for (const auto& c : cards) {
        while (m.level != c.level) m.buttonAddLevel();
        SCOPED_TRACE(c.level);
        EXPECT_EQ(m.imageCheckBox1->activeSelf(), c.check);
        int lit = 0;
        for (GameObject* s : m.stars) lit += s->activeSelf() ? 1 : 0;
        EXPECT_EQ(lit, c.stars);
        // seasonTracks is indexed from 0, so level 8 looks at entry 7, and the picture follows the
        // track, not the level number.
        EXPECT_EQ(m.imageLevel->sprite, m.imagesLevels[static_cast<std::size_t>(Data::seasonTracks[c.level - 1])]);
    }
}

// Owned cars are split between two groups of buttons. On level 3, cars 2, 16 and 21 light the
// bonus buttons and car 5 is left for the normal list. On level 1 car 0 is a bonus car, so the
// normal list is empty.
TEST(MenuRace, TheCarChoiceListsOwnedCarsAndTheLevelsBonusCars) {
    struct Case {
        const char* what;
        int level;
        std::vector<int> owned;
        int chosen;  // the "car" setting
        std::vector<int> list;  // cars behind the normal buttons
        std::vector<bool> bonusOn;
        // True when the last chosen car is one of the level's owned bonus cars: 16 on level 3, but
        // not 0 on level 2.
        bool bonus;  // the profile's bonus after the fill
    } cases[] = {
        {"only car 0 on level 2", 2, {0}, 0, {0}, {false, false, false}, false},
        {"only car 0 on level 1: it is the bonus car", 1, {0}, 0, {}, {true, false, false}, true},
        {"bonus cars owned on level 3", 3, {2, 5, 16, 21}, 16, {5}, {true, true, true}, true},
        {"the last chosen car no longer listed", 2, {0}, 7, {0}, {false, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        std::vector<int> levels(23, 0);
        for (int car : c.owned) levels[static_cast<std::size_t>(car)] = 1;
        w.returningDevice();
        w.settings.setInt("car", c.chosen);
        w.openMenu();
        w.answer("getSeason", seasonAnswer());
        w.answer("getPlayer", playerWith(levels, levels));
        w.answer("getRivals", rivalsAnswer(false));
        ASSERT_TRUE(w.untilMainPage());
        w.world.runFor(0.3);
        MainMenu& m = w.menu();
        openCarChoice(w, c.level);
        EXPECT_FALSE(m.transition);
        EXPECT_TRUE(m.panelRaceCars->activeInHierarchy());
        EXPECT_FALSE(m.panel1->activeSelf());
        EXPECT_EQ(m.unlockCars, c.list);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(m.buttonsBonusRace[i]->gameObject().getComponent<Button>()->interactable, c.bonusOn[i]) << i;
        for (std::size_t i = 0; i < m.buttonsCarsRace.size(); ++i)
            EXPECT_EQ(m.buttonsCarsRace[i]->gameObject().activeSelf(), i < c.list.size()) << i;
        EXPECT_EQ(Data::bonus, c.bonus);
        const bool owned = std::count(c.owned.begin(), c.owned.end(), c.chosen) > 0;
        EXPECT_EQ(m.CheckRace->activeSelf(), owned) << "a mark only on the last chosen car";
        // The figures follow the stored choice even when that car is not listed, so a stored 7
        // gives car 7's velocity.
        EXPECT_EQ(m.textVelocityRace->text, wire::formatFloat(CarCatalogue::carsVelocity[static_cast<std::size_t>(c.chosen)]));
    }
}

TEST(MenuRace, PlayWritesTheHandOverAndLoadsTheLevelsTrack) {
    MenuWorld w;
    std::vector<int> levels(23, 0);
    levels[0] = 1, levels[2] = 2;
    w.startReturningPlayer(playerWith(levels, levels));
    MainMenu& m = w.menu();
    // Gives the models of cars 0 and 2 time to be placed, as the choice below switches between
    // them.
    w.world.runFrames(6);
    openCarChoice(w, 2);
    m.buttonCarRace(1);  // cars 0 and 2 are listed (level 2's bonus cars are 1, 15, 20)
    EXPECT_EQ(MainMenu::carPlayer, 2);
    EXPECT_EQ(MainMenu::carPlayerModel, MainMenu::carsModels[2]);
    EXPECT_FALSE(MainMenu::carsModels[0]->activeSelf());
    w.tap("buttonPlayLevel");
    EXPECT_EQ(Data::carPlayer, 2);
    EXPECT_EQ(Data::levelPlayer, 2);
    EXPECT_EQ(Data::level, 1);
    EXPECT_FLOAT_EQ(Data::dificulty, -1.5f) << "three levels in all: a beginner";
    // Unlike the tutorial's car, this one is the player's own choice and is stored for the next
    // start.
    EXPECT_EQ(w.settings.getInt("car"), 2);
    w.answer("getNames", namesAnswer());
    ASSERT_TRUE(w.world.runUntil([&] { return w.world.find("race11") != nullptr; }, 2.0));
}

// A failed start must undo both things the tap did, the loading flag and the loading panel; with
// either left, the menu could not be used. The second getNames shows that the way is open again.
TEST(MenuRace, ARaceStartWithoutAnAnswerGivesTheMenuBack) {
    MenuWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    openCarChoice(w);
    w.tap("buttonPlayLevel");
    EXPECT_TRUE(m.panelLoad->activeSelf());
    w.world.runFor(10.1);
    EXPECT_FALSE(MainMenu::loading);
    EXPECT_FALSE(m.panelLoad->activeSelf()) << "no loading screen left with nothing loading";
    EXPECT_TRUE(m.panelInternet->activeSelf());
    w.tap("buttonClose");
    w.world.runFor(0.3);
    EXPECT_FALSE(m.panelInternet->activeSelf());
    w.tap("buttonPlayLevel");
    EXPECT_EQ(w.count("getNames"), 2);
}

TEST(MenuRace, TheBackButtonReturnsToTheLevelCard) {
    MenuWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    openCarChoice(w);
    // The figures slide between two points: In while the choice is open, and Out after the way
    // back, where WeightRace is checked.
    EXPECT_FLOAT_EQ(m.VelocityRace->transform().position().x, m.pointStats_In->position().x);
    w.tap("buttonBackLevel");
    w.world.runFor(0.9);
    EXPECT_FALSE(m.transition);
    EXPECT_FALSE(m.panelOthers->activeSelf());
    EXPECT_FALSE(m.InfoCarRace->activeSelf());
    EXPECT_TRUE(m.panelRace->activeInHierarchy());
    EXPECT_FLOAT_EQ(m.panel1->transform().position().x, m.pointMPanel_In->position().x);
    EXPECT_FLOAT_EQ(m.WeightRace->transform().position().x, m.pointStats_Out->position().x);
}

TEST(MenuRace, BackOnTheRaceTabAnOpenLevelsCarChoiceOpensAtOnce) {
    MenuWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    // Set before the navigation and without a call to toDaysLevel, so the navigation itself has to
    // bring the level clock up to date.
    Data::seasonTime = 0.0f;
    w.tap("ButtonPlay");
    w.world.runFor(0.3);
    w.tap("buttons1");
    w.world.runFor(0.3);
    w.tap("buttons0");
    EXPECT_FALSE(m.timerLevel) << "the level clock was refreshed with the tab";
    m.buttonCheckLevel();
    EXPECT_TRUE(m.panelOthers->activeSelf());
}

TEST(MenuRace, AClosedLevelKeepsTheCarChoiceShut) {
    MenuWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    w.tap("ButtonPlay");
    w.world.runFor(0.3);
    while (m.level != 15) m.buttonAddLevel();  // opens 12 days after the season start
    // The season begins at the current time, which puts the opening of level 15 a full 12 days
    // ahead and leaves the countdown running.
    Data::seasonTime = static_cast<float>(m.time);
    m.toDaysLevel();
    EXPECT_TRUE(m.timerLevel);
    EXPECT_TRUE(m.imageLock->activeSelf());
    EXPECT_EQ(m.textUnlockTime->text, "12d  0:00:00");
    // The press on a closed level is heard, unlike one refused for a pending close, but it opens
    // nothing.
    const int clicks = w.clicks();
    m.buttonCheckLevel();
    EXPECT_EQ(w.clicks(), clicks + 1);
    EXPECT_FALSE(m.panelOthers->activeSelf());
}

}  // namespace
}  // namespace dh::testing
