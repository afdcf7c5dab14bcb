// The menu's side of the start-up: the callbacks the profile makes and the server clock copy.
#include "menu/main_menu.h"

#include <gtest/gtest.h>

#include "profile/support/profile_world.h"

namespace dh::testing {
namespace {

TEST(MainMenuStart, FirstStartOnADeviceWritesTheDefaultsOnceAndKeepsThemAfter) {
    ProfileWorld w;
    w.settings.setInt("first", 1);  // tutorial done, but the menu never started ("time" absent)
    w.openMenu();
    ASSERT_TRUE(w.waitFor("getSeason"));
    w.answer("getSeason", seasonAnswer());
    // The player's record is from season 2 while the season is 3. On a device without "time" that
    // gap must not trigger a season end; the player is simply moved to season 3.
    w.answer("getPlayer", playerAnswer(2));
    w.answer("getRivals", rivalsAnswer(false));
    EXPECT_EQ(w.settings.getInt("sound"), 1);
    EXPECT_EQ(w.settings.getInt("name"), 0);
    EXPECT_EQ(w.settings.getInt("distance"), 6);
    EXPECT_EQ(w.settings.getInt("car"), 0);
    EXPECT_EQ(w.settings.getString("time"), "0");
    EXPECT_GE(MainMenu::offer, 14);
    EXPECT_LE(MainMenu::offer, 22);
    EXPECT_EQ(w.settings.getInt("offer"), MainMenu::offer);
    EXPECT_FALSE(Data::restart) << "a first start has no older season to end";
    EXPECT_EQ(Data::seasonPlayer, 3);

    // Values other than the defaults of 6 and 0 show whether the second start writes the defaults
    // again.
    w.settings.setInt("distance", 2);
    w.settings.setInt("car", 4);
    w.openMenu();
    w.answer("getRivals", rivalsAnswer(false));
    EXPECT_EQ(w.settings.getInt("distance"), 2);
    EXPECT_EQ(w.menu().distance, 2);
    EXPECT_EQ(MainMenu::carPlayer, 4);
}

// The badge shows the sum of both box counts: 2 + 1 gives "3", and 0 + 4 still shows it. A sum of
// 0 switches to LootNo and leaves the text empty rather than "0".
TEST(MainMenuStart, StartMenuResetsTheBusyFlagAndShowsMoneyAndBoxes) {
    struct Case {
        const char* boxes1;
        const char* boxes2;
        bool badge;
        const char* count;
    } cases[] = {{"2", "1", true, "3"}, {"0", "0", false, ""}, {"0", "4", true, "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.boxes1) + "+" + c.boxes2);
        ProfileWorld w;
        auto fields = playerFields();
        fields[7] = c.boxes1;
        fields[8] = c.boxes2;
        // The flag is static and can outlast a scene; it is raised here so that the reset is
        // visible.
        MainMenu::loading = true;
        w.startReturningPlayer(joinFields(fields));
        MainMenu& m = w.menu();
        EXPECT_FALSE(MainMenu::loading);
        EXPECT_EQ(m.LootYes->activeSelf(), c.badge);
        EXPECT_EQ(m.LootNo->activeSelf(), !c.badge);
        EXPECT_EQ(m.LootN->text, c.count);
        EXPECT_EQ(m.moneyText->text, "5000");
        EXPECT_EQ(m.genderAux, "f");
        EXPECT_EQ(m.headAux, 4);
        EXPECT_EQ(m.bodyAux, 3);
        EXPECT_TRUE(m.female->activeSelf());
        EXPECT_FALSE(m.male->activeSelf());
        EXPECT_EQ(m.level, 1);
        // No bag item is drawn yet; 0 would be a valid item index.
        EXPECT_EQ(m.itemBag, -1);
    }
}

TEST(MainMenuClock, TheServerTimeAdvancesOneSecondPerSecondFromEachNewValue) {
    ProfileWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    // The time is parsed in single precision, where neighbouring values near 1.7e12 are 131072 ms
    // apart: 1737000000000 becomes 1736999960576. The expectation takes the same rounding. The
    // ticks are added in double, since 1000 ms would vanish in a float.
    const double first = static_cast<double>(1737000000000.0f);
    ASSERT_EQ(m.time, first);
    w.world.runFor(3.0);
    EXPECT_EQ(m.time, first + 3000.0);
    EXPECT_TRUE(m.getTime("1737000500000"));  // a second server time (a season end) resets it
    w.world.runFor(2.0);
    // A second ticker started by the new value would give 4000 here.
    EXPECT_EQ(m.time, static_cast<double>(1737000500000.0f) + 2000.0) << "still one tick per second";
    // Text that is no plain number is refused and leaves the running time alone.
    EXPECT_FALSE(m.getTime("12:00"));
    EXPECT_EQ(m.time, static_cast<double>(1737000500000.0f) + 2000.0);
}

TEST(MainMenuClock, TheSeasonClockShowsTheElapsedSeasonTime) {
    ProfileWorld w;
    w.startReturningPlayer();
    MainMenu& m = w.menu();
    m.timerSeason = true;
    // 3 days 14 hours 5 minutes after the season start, just before a tick.
    m.time = static_cast<double>(Data::seasonTime) + (3 * 24 + 14) * 3'600'000.0 + 5 * 60'000.0 - 1000.0;
    // One tick lands exactly on 3 * 24 + 14 = 86 hours and 5 minutes, which checks the split into
    // days and hours at a minute boundary.
    w.world.runFor(1.0);
    EXPECT_EQ(m.TimeSeason->text, "d3 14:05:00");
    w.world.runFor(10.0);
    EXPECT_EQ(m.TimeSeason->text, "d3 14:05:10");
    m.timerOffer = true;  // the offer clock goes first
    m.timeOffer = m.time + 3'600'000.0;
    w.world.runFor(5.0);
    EXPECT_EQ(m.TimeSeason->text, "d3 14:05:10");
}

}  // namespace
}  // namespace dh::testing
