// Loot on the menu's podium: a box opened in three taps, a bag in one, the refusals and buying.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/box.h"
#include "vehicles/camera3th.h"
#include "menu/support/menu_world.h"

namespace dh::testing {
namespace {

struct Loot : MenuWorld {
    MainMenu& m;
    // The comma operator makes the start-up run before menu() is called, so the reference binds to
    // the menu that start-up created. It must not be used after that menu's scene is gone.
    explicit Loot(const std::string& player = playerWith({1}, {1})) : m((startReturningPlayer(player), menu())) {
        tap("ButtonPlay");
        // Navigation is refused while a panel's close is pending, so each tap is followed by a
        // wait.
        world.runFor(0.3);
        tap("buttons1");
        world.runFor(0.3);
    }
};

TEST(MenuLoot, ABoxOpensInThreeTapsAndGivesItsCarAFragment) {
    Loot w;
    MainMenu& m = w.m;
    ASSERT_TRUE(m.panelsLoot[0]->activeSelf());
    EXPECT_TRUE(m.box2->activeSelf()) << "the season box stands first";
    w.tap("buttonOpenBox1");
    EXPECT_TRUE(MainMenu::loading);
    EXPECT_TRUE(m.box1->activeSelf());
    EXPECT_FALSE(m.box2->activeSelf());
    // The car is drawn at the tap and held in itemBox until the answer; the fragment is credited
    // after "done", hence the count taken in between.
    const int car = m.itemBox;
    const int fragments = Data::carsFragments[static_cast<std::size_t>(car)];
    w.answer("openItem", "done");
    EXPECT_EQ(Data::carsFragments[static_cast<std::size_t>(car)], fragments + 1);
    EXPECT_EQ(Data::boxes1, 1);
    EXPECT_TRUE(MainMenu::touchableBox);
    EXPECT_EQ(m.camera->point, m.points[3]);
    w.world.runFor(0.3);
    EXPECT_FALSE(m.panel1->activeSelf());

    auto* box = m.box1->getComponent<Box>();
    // Kept to show that the three taps leave the box at its old place for the next opening.
    const Vec3 before = m.box1->transform().position();
    box->onTap();
    w.world.runFor(0.3);
    box->onTap();
    w.world.runFor(0.3);
    EXPECT_TRUE(MainMenu::loading) << "still opening";
    box->onTap();
    EXPECT_FALSE(MainMenu::loading);
    EXPECT_FALSE(MainMenu::touchableBox);
    // The burst box stays active for a moment. A further tap in that time must leave moves at 3;
    // the counter returns to 0 once the box is hidden, ready for the next opening.
    box->onTap();  // a fourth tap on a burst box
    EXPECT_EQ(box->moves, 3);
    w.world.runFor(0.35);
    EXPECT_FALSE(m.box1->activeSelf());
    EXPECT_EQ(box->moves, 0);
    EXPECT_FLOAT_EQ(m.buttonNewCar->transform().localScale().x, 1.0f);
    EXPECT_EQ(m.buttonNewCar->getComponent<Image>()->sprite, m.imagesCars[static_cast<std::size_t>(car)]);

    w.tap("buttonNewCar");
    w.world.runFor(0.3);
    EXPECT_TRUE(m.panel1->activeSelf());
    EXPECT_EQ(m.camera->point, m.points[0]);
    EXPECT_TRUE(m.box2->activeSelf()) << "the season box left stands at the box place";
    EXPECT_FLOAT_EQ(m.box2->transform().localScale().x, 0.5f);
    EXPECT_NEAR(glm::distance(m.box1->transform().position(), before), 0.0f, 1e-4f);
}

TEST(MenuLoot, ABagOpensAtTheFirstTapAndDressesTheCharacter) {
    Loot w;
    MainMenu& m = w.m;
    while (m.lootPage != 4) m.buttonAddPageLoot();
    w.tap("buttonOpenBag");
    ASSERT_TRUE(w.pending("openItem"));
    const int item = m.itemBag;
    const bool head = m.itemBagHead;
    // The female record owns heads 0, 1 and 4 and bodies 0 and 3, so the gaps are the candidates.
    // itemBagHead tells which of the two numberings the item belongs to.
    EXPECT_TRUE(head ? item == 2 || item == 3 : item == 1 || item == 2) << "only an item not owned";
    w.answer("openItem", "done");
    EXPECT_TRUE(MainMenu::touchableBag);
    m.bag->getComponent<Bag>()->onTap();
    EXPECT_FALSE(MainMenu::loading);
    // By 0.6 s the preview is up; the bag needs the further 1.1 s below to return to its resting
    // scale.
    w.world.runFor(0.6);
    GameObject* previewed = head ? m.headsFemenine[static_cast<std::size_t>(item)] : m.bodiesFemenine[static_cast<std::size_t>(item)];
    EXPECT_TRUE(previewed->activeSelf()) << "the new item is previewed";
    EXPECT_EQ(m.camera->point, m.points[2]);
    w.world.runFor(1.1);
    EXPECT_FLOAT_EQ(m.bag->transform().localScale().x, 0.7f);
    EXPECT_FALSE(m.confetiBag->activeSelf());
    // Navigation undoes the preview.
    w.tap("buttons0");
    EXPECT_FALSE(previewed->activeSelf());
    // Back to what the profile wears: head 4 if a head was previewed, otherwise body 3.
    EXPECT_TRUE((head ? m.headsFemenine[4] : m.bodiesFemenine[3])->activeSelf());
}

// The comparison is strict: 5000 is refused at a price of 5000, while 5001 goes through and leaves
// 1.
TEST(MenuLoot, WithoutLootTheInfoPopUpOffersItAndBuyingNeedsMoreThanThePrice) {
    struct Case {
        const char* money;
        bool buys;
    } cases[] = {{"5000", false}, {"5001", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        auto f = playerFields();
        f[3] = "0";  // no bags
        f[14] = c.money;
        Loot w(joinFields(f));  // (its car lists are short: no box is opened here)
        MainMenu& m = w.m;
        while (m.lootPage != 4) m.buttonAddPageLoot();
        w.tap("buttonOpenBag");
        EXPECT_EQ(w.count("openItem"), 0);
        w.world.runFor(0.3);
        EXPECT_TRUE(m.buyBag->activeInHierarchy());
        w.tap("buttonBuyBag");
        EXPECT_EQ(w.pending("buyItem"), c.buys);
        if (!c.buys) continue;
        w.answer("buyItem", "done");
        EXPECT_EQ(Data::bags, 1);
        EXPECT_EQ(m.lootBag->text, "1");
        EXPECT_EQ(m.moneyText->text, "1");
        EXPECT_TRUE(m.bag->activeSelf());
    }
}

}  // namespace
}  // namespace dh::testing
