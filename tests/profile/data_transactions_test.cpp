// Item and money transactions: the profile changes only after the server's "done".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "profile/support/profile_world.h"

namespace dh::testing {
namespace {

// A returning player (5000 coins, 2 + 1 boxes, 2 bags, car 0 at level 1) with the menu shown.
struct Shown : ProfileWorld {
    // Money is raised after the menu has drawn its coin text, so the display still reads 5000
    // until a transaction refreshes it. The 20000 covers each price in the table below, the
    // highest being 10000.
    Shown() {
        startReturningPlayer();
        finishLoads();
        Data::money = 20000;
    }
    // make_tuple copies the values, so a result taken before a transaction stays as it was and can
    // be compared with one taken afterwards.
    static auto goods() {
        return std::make_tuple(Data::money, Data::boxes1, Data::boxes2, Data::bags, Data::cars, Data::carsFragments,
                               Data::heads, Data::bodies, Data::head, Data::body, Data::name, Data::gender, Data::rate);
    }
    int modelRequests(const std::string& ref) const {
        int n = 0;
        for (const auto& r : assets->requests()) n += r.kind == ScriptedAssetLoader::Kind::Model && r.ref == ref;
        return n;
    }
};

// One row drives two tests: ChangeTheProfileOnlyAfterDone runs start, answers done and then calls
// afterDone, while the refusal test runs start and compares goods() before and after. The endpoint
// names the request to be answered.
struct Transaction {
    const char* what;
    const char* endpoint;
    std::function<void(Data&)> start;
    std::function<void(Shown&)> afterDone;
    bool keepsLoading = false;  // box and bag openings leave the flag to the tap that opens them
};

const Transaction kTransactions[] = {
    {"openBox1", "openItem", [](Data& d) { d.openBox1(5); },
     [](Shown& w) {
         EXPECT_EQ(Data::boxes1, 1);
         EXPECT_EQ(Data::carsFragments[5], 6);
         EXPECT_EQ(w.menu().LootN->text, "2");
         EXPECT_TRUE(w.menu().LootYes->activeSelf());
         EXPECT_TRUE(MainMenu::touchableBox);
     },
     true},
    {"openBox2", "openItem", [](Data& d) { d.openBox2(4); },
     [](Shown& w) {
         EXPECT_EQ(Data::boxes2, 0);
         EXPECT_EQ(Data::carsFragments[4], 5);
         EXPECT_EQ(w.menu().LootN->text, "2");
         EXPECT_TRUE(MainMenu::touchableBox);
     },
     true},
    {"openBagH", "openItem", [](Data& d) { d.openBagH(2); },
     [](Shown&) {
         EXPECT_EQ(Data::bags, 0) << "a bag opening empties the count";
         EXPECT_EQ(Data::heads[2], 1);
         EXPECT_TRUE(MainMenu::touchableBag);
     },
     true},
    {"openBagB", "openItem", [](Data& d) { d.openBagB(1); },
     [](Shown&) {
         EXPECT_EQ(Data::bags, 0);
         EXPECT_EQ(Data::bodies[1], 1);
         EXPECT_TRUE(MainMenu::touchableBag);
     },
     true},
    {"look save", "saveCharacter", [](Data& d) { d.saveCharacter(7, 9); },
     [](Shown& w) {
         EXPECT_EQ(Data::body, 7);
         EXPECT_EQ(Data::head, 9);
         // The player's own entry at index 7 has to follow the save too, or the rivals lists would
         // still hold the old look.
         EXPECT_EQ(Data::rivalsBodies[7], 7);
         EXPECT_EQ(Data::rivalsHeads[7], 9);
         EXPECT_FALSE(w.menu().buttonSave->activeSelf());
     }},
    {"name save", "saveCharacter", [](Data& d) { d.saveCharacter(std::string("Bob"), std::string("m")); },
     [](Shown& w) {
         EXPECT_EQ(Data::name, "Bob");
         EXPECT_EQ(Data::gender, "m");
         EXPECT_EQ(Data::rivalsNames[7], "Bob");
         EXPECT_EQ(Data::rivalsGender[7], "m");
         EXPECT_EQ(w.menu().nameText->text, "Bob");
         EXPECT_TRUE(w.menu().male->activeSelf());
         EXPECT_FALSE(w.menu().female->activeSelf());
     }},
    {"buyBox1Money", "buyItem", [](Data& d) { d.buyBox1Money(); },
     [](Shown& w) {
         // The price is fixed inside the call: 20000 - 10000 for a box, and 20000 - 5000 for a bag
         // below. saveCars differs, taking its price as an argument.
         EXPECT_EQ(Data::money, 10000);
         EXPECT_EQ(Data::boxes1, 3);
         EXPECT_EQ(w.menu().lootBox1->text, "3");
         EXPECT_EQ(w.menu().moneyText->text, "10000");
     }},
    {"buyBagMoney", "buyItem", [](Data& d) { d.buyBagMoney(); },
     [](Shown& w) {
         EXPECT_EQ(Data::money, 15000);
         EXPECT_EQ(Data::bags, 3);
         EXPECT_EQ(w.menu().lootBag->text, "3");
         EXPECT_TRUE(w.menu().bag->activeSelf());
         EXPECT_EQ(w.menu().moneyText->text, "15000");
     }},
    {"saveCars unlock", "saveCar", [](Data& d) { d.saveCars(5, 2000); },
     [](Shown& w) {
         EXPECT_EQ(Data::money, 18000);
         // The level goes from 0 to 1, which makes this an unlock: the menu then needs the car's
         // model. The next row takes car 0 from 1 to 2 and requests no further model.
         EXPECT_EQ(Data::cars[5], 1);
         EXPECT_EQ(w.menu().numberCarUpdate, 5);
         EXPECT_EQ(w.menu().moneyText->text, "18000");
         EXPECT_EQ(w.modelRequests("car/5"), 1) << "the unlocked car's model joins the menu";
     }},
    {"saveCars upgrade", "saveCar", [](Data& d) { d.saveCars(0, 2000); },
     [](Shown& w) {
         EXPECT_EQ(Data::money, 18000);
         EXPECT_EQ(Data::cars[0], 2);
         EXPECT_EQ(w.modelRequests("car/0"), 1) << "only the model loaded at the menu start";
     }},
    {"rateGame", "rate", [](Data& d) { d.rateGame(); },
     [](Shown& w) {
         EXPECT_EQ(Data::rate, 2);
         // Rating earns a box: the first kind goes from 2 to 3 and the total shown in LootN from 3
         // to 4.
         EXPECT_EQ(Data::boxes1, 3);
         EXPECT_EQ(w.menu().LootN->text, "4");
         EXPECT_EQ(w.menu().lootBox1->text, "3");
         EXPECT_EQ(w.device.openedUrls, std::vector<std::string>{kStore});
     }},
};

// The answer comes 4 s after the start, inside the wait. Running 10 s more passes the moment that
// wait would have ended, 10 s after sending, so the final checks also show that the timer neither
// opens the panel nor clears the flag for box and bag openings.
TEST(Transactions, ChangeTheProfileOnlyAfterDone) {
    for (const Transaction& t : kTransactions) {
        SCOPED_TRACE(t.what);
        Shown w;
        MainMenu::loading = true;
        t.start(w.profile());
        w.world.runFor(4.0);
        w.answer(t.endpoint, "done");
        t.afterDone(w);
        w.world.runFor(10.0);
        EXPECT_EQ(MainMenu::loading, t.keepsLoading);
        EXPECT_FALSE(w.menu().panelInternet->activeSelf());
    }
}

// A refusal after 1 s does not shorten anything: loading is held until the 10 s wait is over, the
// same as with no answer.
TEST(Transactions, ARefusalOrNoAnswerChangesNothingAndFreesTheMenuAfterTheWait) {
    for (const Transaction& t : kTransactions) {
        for (const char* refusal : {"", "refused"}) {
            SCOPED_TRACE(std::string(t.what) + " answered \"" + refusal + "\"");
            Shown w;
            const auto before = Shown::goods();
            MainMenu::loading = true;
            t.start(w.profile());
            // The wait counts from the sending, which rate delays by 0.2 s. The checks fall 9.9 s
            // and 10.2 s after that point, on either side of the 10 s limit.
            const double sent = w.world.now() + (std::string(t.endpoint) == "rate" ? 0.2 : 0.0);
            w.world.runFor(1.0);
            // Only a non-empty refusal is sent as an answer; otherwise the request stays open and
            // the wait runs out.
            if (*refusal) w.answer(t.endpoint, refusal);
            w.world.runFor(sent + 9.9 - w.world.now());
            EXPECT_TRUE(MainMenu::loading);
            w.world.runFor(0.3);
            EXPECT_EQ(Shown::goods(), before);
            EXPECT_TRUE(w.device.openedUrls.empty());
            // A character save is already in its silent repeat here, so loading is still true and
            // the checks below would not hold.
            if (std::string(t.endpoint) == "saveCharacter") continue;  // repeats once: its own test
            EXPECT_FALSE(MainMenu::loading);
            EXPECT_FALSE(w.menu().panelInternet->activeSelf()) << "nothing is shown";
        }
    }
}

// The server's done is not enough: 40 and -1 lie outside the lists, so neither the item nor its
// cost is booked, and the loading flag is released by the wait as after a refusal.
TEST(Transactions, AnIndexOutsideTheProfilesListsIsNotApplied) {
    Shown w;
    MainMenu::loading = true;
    w.profile().openBox1(40);
    w.answer("openItem", "done");
    w.profile().saveCars(-1, 100);
    w.answer("saveCar", "done");
    EXPECT_EQ(Data::boxes1, 2);
    EXPECT_EQ(Data::money, 20000);
    w.world.runFor(10.1);
    EXPECT_FALSE(MainMenu::loading);
}

TEST(Transactions, TheRatingWaitsBeforeItIsSent) {
    Shown w;
    w.world.runFor(1.0);  // the menu's own rating request at start-up, if any, is out
    const int before = w.count("rate?");
    w.profile().rateGame();
    // 0.19 s and then 0.02 s more put the two checks on either side of the 0.2 s delay.
    w.world.runFor(0.19);
    EXPECT_EQ(w.count("rate?"), before);
    w.world.runFor(0.02);
    EXPECT_EQ(w.count("rate?"), before + 1);
}

// A character save that times out repeats once silently, then shows the panel; the next one
// after the panel repeats silently again.
TEST(Transactions, CharacterSaveRepeatsOnceThenShowsThePanel) {
    Shown w;
    MainMenu::loading = true;
    w.profile().saveCharacter(7, 9);
    const std::string url = w.lastUrl("saveCharacter");
    w.world.runFor(10.05);
    ASSERT_EQ(w.count("saveCharacter"), 2);
    EXPECT_EQ(w.lastUrl("saveCharacter"), url) << "the same arguments";
    EXPECT_EQ(Data::trysName, 1);
    EXPECT_TRUE(MainMenu::loading);
    EXPECT_FALSE(w.menu().panelInternet->activeSelf());

    w.world.runFor(10.0);
    EXPECT_EQ(w.count("saveCharacter"), 2);
    // Showing the panel resets the counter, which is what gives the next save a silent repeat of
    // its own.
    EXPECT_EQ(Data::trysName, 0);
    EXPECT_FALSE(MainMenu::loading);
    EXPECT_TRUE(w.menu().panelInternet->activeSelf());

    w.profile().saveCharacter(7, 9);  // a third attempt right after
    w.world.runFor(10.05);
    EXPECT_EQ(w.count("saveCharacter"), 4) << "silent repeat again";
    w.answer("saveCharacter", "done");
    EXPECT_EQ(Data::body, 7);
    EXPECT_EQ(Data::trysName, 1) << "a success does not reset the counter";
    w.world.runFor(11.0);
    EXPECT_EQ(w.count("saveCharacter"), 4);

    w.openMenu();  // a menu start does
    EXPECT_EQ(Data::trysName, 0);
}

// Unlike the transactions above, these have no time limit: the answer still counts 30 s later.
// purchaseMoney takes it as the new total, so 20000 replaces 7 and is not added to it, and text
// that is no number leaves 7. purchaseCars and addRate need done; purchaseBox and purchaseBag
// grant on whatever text arrives.
TEST(Transactions, StoreGrantsMirrorTheAnswerWheneverItComes) {
    struct Case {
        const char* what;
        const char* endpoint;
        std::function<void(Data&)> start;
        const char* answer;
        std::function<void()> check;
    } cases[] = {
        {"money pack", "purchaseMoney", [](Data& d) { d.purchaseMoney(3); }, "20000",
         [] { EXPECT_EQ(Data::money, 20000); }},
        {"money pack, no number", "purchaseMoney", [](Data& d) { d.purchaseMoney(3); }, "done",
         [] { EXPECT_EQ(Data::money, 7); }},
        {"car offer", "purchaseCar", [](Data& d) { d.purchaseCars(3, 10); }, "done",
         [] { EXPECT_EQ(Data::carsFragments[3], 13); }},
        {"car offer refused", "purchaseCar", [](Data& d) { d.purchaseCars(3, 10); }, "no",
         [] { EXPECT_EQ(Data::carsFragments[3], 3); }},
        {"box", "purchaseBox", [](Data& d) { d.purchaseBox(); }, "anything", [] { EXPECT_EQ(Data::boxes1, 3); }},
        {"bag", "purchaseBag", [](Data& d) { d.purchaseBag(); }, "", [] { EXPECT_EQ(Data::bags, 3); }},
        {"rating request", "rate", [](Data& d) { d.addRate(); }, "done",
         [] {
             EXPECT_EQ(Data::rate, 1);
             EXPECT_EQ(Data::firstRate, 0);
         }},
        {"rating request refused", "rate", [](Data& d) { d.addRate(); }, "no",
         [] {
             EXPECT_EQ(Data::rate, 0);
             EXPECT_EQ(Data::firstRate, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown w;
        Data::money = 7;
        c.start(w.profile());
        w.world.runFor(30.0);  // no wait ends them
        w.answer(c.endpoint, c.answer);
        c.check();
        // A bought money pack shows its new total at once; other grants leave the coin display
        // to the next refresh.
        const bool pack = std::string(c.endpoint) == "purchaseMoney" && std::string(c.answer) != "done";
        // The 5000 was drawn at the menu start; the 20000 and the 7 written straight to the field
        // did not reach the display.
        EXPECT_EQ(w.menu().moneyText->text, pack ? c.answer : "5000");
    }
}

}  // namespace
}  // namespace dh::testing
