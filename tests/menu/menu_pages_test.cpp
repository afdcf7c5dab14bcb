// The menu's pages past the loot podium: the character editor's arrows over locked items and its
// gender switch, the level and offer clocks across their boundaries, and the options that a new
// menu start reads back from the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "menu/support/menu_world.h"
#include "wire/number_text.h"

namespace dh::testing {
namespace {

// Owns heads 0, 1, 4 (wears 4) and bodies 0, 3 (wears 3), female (the shared player record).
struct Editor : MenuWorld {
    MainMenu& m;
    // The start-up runs before menu() through the comma operator, because there is no menu to
    // refer to until then. Afterwards the path goes to the loot tab and back page by page to page
    // 3, the editor.
    Editor() : m((startReturningPlayer(playerWith({1}, {1})), menu())) {
        tap("ButtonPlay");
        world.runFor(0.3);
        tap("buttons1");
        world.runFor(0.3);
        while (m.lootPage != 3) tap("buttonSubPageLoot");
        world.runFor(0.3);
    }
};

// Starting from head 4, the add arrow wraps to 0, goes to 1 and then passes 2 and 3 to reach 4.
// The other way it passes 3 and 2 to reach 1. With two bodies owned, both directions give the same
// sequence.
TEST(CharacterEditor, ArrowsStepOverLockedItemsAndWrapAtBothEnds) {
    struct Case {
        const char* arrow;
        bool head;
        std::vector<int> seen;  // the item previewed after each tap
    } cases[] = {
        {"buttonAddHead", true, {0, 1, 4, 0}},
        {"buttonSubHead", true, {1, 0, 4, 1}},
        {"buttonAddBody", false, {0, 3, 0}},
        {"buttonSubBody", false, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        Editor w;
        MainMenu& m = w.m;
        EXPECT_FALSE(m.buttonSave->activeSelf());
        auto model = [&](int i) { return c.head ? m.headsFemenine[static_cast<std::size_t>(i)] : m.bodiesFemenine[static_cast<std::size_t>(i)]; };
        auto portrait = [&](int i) {
            return c.head ? MainMenu::headsFImg[static_cast<std::size_t>(i)] : MainMenu::bodiesFImg[static_cast<std::size_t>(i)];
        };
        int before = c.head ? 4 : 3;
        for (int item : c.seen) {
            w.tap(c.arrow);
            EXPECT_EQ(c.head ? m.headAux : m.bodyAux, item);
            EXPECT_TRUE(model(item)->activeSelf());
            if (before != item) {
                EXPECT_FALSE(model(before)->activeSelf());
            }
            EXPECT_EQ((c.head ? m.headImage : m.bodyImage)->sprite, portrait(item));
            before = item;
        }
        EXPECT_TRUE(m.buttonSave->activeSelf());
        EXPECT_EQ(c.head ? Data::head : Data::body, c.head ? 4 : 3) << "the profile changes only on a save";
    }
}

// The save carries three edits at once: the new name, the new gender and the head that was merely
// previewed. Item numbers are shared by both genders, so head 0 and body 3 stay the same and just
// the tables change.
TEST(CharacterEditor, TheGenderSwitchShowsTheOtherModelWithTheSameItemsOnceSaved) {
    Editor w;
    MainMenu& m = w.m;
    w.tap("buttonAddHead");  // head 0 previewed
    w.tap("buttonWrite");
    w.world.runFor(0.2);
    w.tap("buttonGenderMale");
    w.object("nameInputFild").getComponent<InputField>()->text = "Bruno7";
    w.tap("buttonAceptWrite");
    ASSERT_TRUE(w.pending("saveCharacter"));
    EXPECT_TRUE(m.female->activeSelf()) << "nothing changes before the answer";
    w.answer("saveCharacter", "done");
    EXPECT_EQ(Data::gender, "m");
    EXPECT_EQ(Data::name, "Bruno7");
    EXPECT_TRUE(m.male->activeSelf());
    EXPECT_FALSE(m.female->activeSelf());
    EXPECT_EQ(m.headImage->sprite, MainMenu::headsMImg[0]);
    EXPECT_EQ(m.bodyImage->sprite, MainMenu::bodiesMImg[3]);
    EXPECT_EQ(m.nameText->text, "Bruno7");
}

// An empty pool passes its share to the other one: an ordinary box without special cars gives
// normal cars at 1.0 rather than 0.8, and a season box does the same.
TEST(LootOdds, ItemsComeFromThePoolTheOddsNameAtTheirShares) {
    enum Loot { ordinaryBox, seasonBox, bag };
    const std::vector<int> some = {3, 5}, other = {15, 20}, none;
    struct Case {
        const char* what;
        Loot loot;
        // The two pools have no number in common, so a box's draw can be attributed by looking it
        // up.
        std::vector<int> first, second;  // boxes: normal, special cars; bag: heads, bodies
        double firstShare;               // of the draws that come from `first`
    } cases[] = {
        {"an ordinary box with both kinds", ordinaryBox, some, other, 0.8},
        {"an ordinary box without normal cars", ordinaryBox, none, other, 0.0},
        {"an ordinary box without special cars", ordinaryBox, some, none, 1.0},
        {"a season box", seasonBox, some, other, 0.0},
        {"a season box without special cars", seasonBox, some, none, 1.0},
        {"a bag with both", bag, some, other, 0.5},
        {"a bag without heads", bag, none, other, 0.0},
        {"a bag without bodies", bag, some, none, 1.0},
    };
    // With 400 draws the tolerance of 0.06 is 24 draws: a share of 0.8 accepts 296 to 344, a share
    // of 0.5 accepts 176 to 224.
    constexpr int kDraws = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        w.startReturningPlayer();
        MainMenu& m = w.menu();
        // One of each is enough for 400 draws, because the requests stay unanswered. The pools the
        // menu computed are then replaced by the case's.
        Data::boxes1 = Data::boxes2 = Data::bags = 1;
        (c.loot == bag ? m.lockedHeads : m.lockesCarsN) = c.first;
        (c.loot == bag ? m.lockedBodies : m.lockesCarsS) = c.second;
        int fromFirst = 0;
        for (int i = 0; i < kDraws; ++i) {
            // An open raises the flag, which would block the next one.
            MainMenu::loading = false;  // each draw as a new open, unanswered
            if (c.loot == ordinaryBox) m.buttonOpenBox1();
            if (c.loot == seasonBox) m.buttonOpenBox2();
            if (c.loot == bag) m.buttonOpenBag();
            const int item = c.loot == bag ? m.itemBag : m.itemBox;
            // Heads and bodies are numbered separately, so for a bag the menu's own flag decides;
            // for a box membership does.
            const bool first = c.loot == bag ? m.itemBagHead : std::count(c.first.begin(), c.first.end(), item) > 0;
            const std::vector<int>& pool = first ? c.first : c.second;
            ASSERT_EQ(std::count(pool.begin(), pool.end(), item), 1) << item << " is not in its pool";
            fromFirst += first;
        }
        EXPECT_NEAR(static_cast<double>(fromFirst) / kDraws, c.firstShare, 0.06);
    }
}

// The clocks are driven in two ways: by setting m.time and calling the update directly, which hits
// a boundary to the millisecond, and by running the world, which shows the ticks and their
// priority.
TEST(MenuClocks, TheLevelAndOfferCountdownsAcrossTheirBoundaries) {
    MenuWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    const double start = static_cast<double>(Data::seasonTime);
    constexpr double kDay = 86'400'000.0, kHour = 3'600'000.0, kMinute = 60'000.0;
    // 29 hours, 7 minutes and 9 seconds in all, so the text must carry 24 of the hours into a day.
    const double left = kDay + 5 * kHour + 7 * kMinute + 9000.0;  // 1d  5:07:09
    m.level = 5;  // opens two days into the season
    m.time = start + 2 * kDay - left;
    m.timerLevel = true;  // as the level card sets it
    m.toDaysLevel();
    EXPECT_EQ(m.textUnlockTime->text, "1d  5:07:09");
    EXPECT_TRUE(m.imageLock->activeSelf());
    EXPECT_TRUE(m.timerLevel);
    // The offer has 5 s left and would run out within the 10 s, but its text must not move while
    // the level clock is on. The level text loses 10 s, from 5:07:09 to 5:06:59.
    m.timerOffer = true;
    m.timeOffer = m.time + 5000.0;
    const std::string offerShown = m.textTimeOffer->text;
    w.world.runFor(10.0);
    EXPECT_EQ(m.textUnlockTime->text, "1d  5:06:59");
    EXPECT_EQ(m.textTimeOffer->text, offerShown) << "the level clock goes first";

    const struct {
        const char* what;
        double sinceOpening;
        const char* shown;
    } levelCases[] = {{"one second before", -1000.0, "0d  0:00:01"}, {"the moment it opens", 0.0, ""}, {"after", 1000.0, ""}};
    for (const auto& c : levelCases) {
        SCOPED_TRACE(c.what);
        // Raised again in each pass, because reaching the opening clears it.
        m.timerLevel = true;
        m.time = start + 2 * kDay + c.sinceOpening;
        m.toDaysLevel();
        EXPECT_EQ(m.textUnlockTime->text, c.shown);
        EXPECT_EQ(m.timerLevel, *c.shown != '\0');
        EXPECT_EQ(m.imageLock->activeSelf(), *c.shown != '\0');
    }

    // Offers end on whole periods after the first one, counted in single precision from the start.
    m.timerLevel = false;
    // The sum is taken in float to match the menu's rounding. Near 1.7e12 a float moves in steps
    // of 131072 ms, so a sum in double could be off by about a minute and the exact comparison
    // below would fail.
    const double first = static_cast<double>(Data::seasonTime + 172'800'000.0f);
    const struct {
        const char* what;
        double sinceFirstEnd;
        double periods;  // past the first end; negative: the season is too old, no offer drawn
    } offerCases[] = {
        {"before the first end", -1000.0, 0},
        {"just after it", 1000.0, 1},
        {"the fifteenth renewal", 30 * kDay, 15},
        {"past it", 30 * kDay + 1000.0, -1},
    };
    // The renewal picks the earliest period end that is not behind the time: 1 s after the first
    // end gives 1 period, and exactly 30 days after it gives 30 / 2 = 15. One second more would
    // need the sixteenth, which gets no offer.
    for (const auto& c : offerCases) {
        SCOPED_TRACE(c.what);
        const int offerBefore = MainMenu::offer;
        m.timerOffer = true;
        m.time = first + c.sinceFirstEnd;
        m.timeOffer = 0.0;  // long past: renew
        m.toDaysOffer();
        if (c.periods >= 0) {
            EXPECT_EQ(m.timeOffer, first + c.periods * 2 * kDay);
            EXPECT_EQ(w.settings.getString("time"), wire::formatDouble(m.timeOffer));
            EXPECT_EQ(w.settings.getInt("offer"), MainMenu::offer);
            // The first call renews, the second writes the countdown text.
            m.toDaysOffer();
            EXPECT_FALSE(m.textTimeOffer->text.empty()) << "a fresh offer counts down";
        } else {
            EXPECT_EQ(m.timeOffer, first + 16 * 2 * kDay) << "season start + 34 days";
            EXPECT_EQ(MainMenu::offer, offerBefore) << "no new offer car";
            EXPECT_EQ(m.textTimeOffer->text, "");
            EXPECT_FALSE(m.timerOffer);
        }
    }
}

TEST(MenuOptions, TheSwitchesAndTheDistanceAreWhatTheNextMenuStartReads) {
    MenuWorld w;
    w.startReturningPlayer();
    w.tap("ButtonOptions");
    w.world.runFor(0.3);
    w.tap("soundButton");
    w.tap("nameButton");
    // Four taps reach 10 and the last two change nothing; one step down gives 9. Had the extra
    // taps counted past the bound, the text would read 11.
    for (int i = 0; i < 6; ++i) w.tap("buttonAddDistance");  // 6 -> 10, then the bound
    w.tap("buttonSubDistance");
    EXPECT_EQ(w.menu().textDistance->text, "9");

    // The same settings store, a new menu scene: what it reads and shows.
    w.openMenu();
    w.answer("getRivals", rivalsAnswer(false));
    ASSERT_TRUE(w.untilMainPage());
    w.world.runFor(0.3);
    // Fetched after the reopening, since the earlier menu went with its scene.
    MainMenu& m = w.menu();
    EXPECT_EQ(m.soundOptions, 0);
    EXPECT_EQ(m.nameOptions, 1);
    EXPECT_EQ(m.distance, 9);
    EXPECT_EQ(m.soundButton->sprite, m.buttonOff);
    EXPECT_EQ(m.nameButton->sprite, m.buttonOn);
    w.tap("ButtonOptions");
    w.world.runFor(0.3);
    EXPECT_EQ(m.textDistance->text, "9");
    // A switch writes to the store at the tap, without leaving the page.
    w.tap("soundButton");
    EXPECT_EQ(w.settings.getInt("sound"), 1);
    EXPECT_EQ(m.soundButton->sprite, m.buttonOn);
}

}  // namespace
}  // namespace dh::testing
