// The season-end standings decide the place the season end is run with.
#include <gtest/gtest.h>

#include <array>

#include "profile/support/profile_world.h"

namespace dh::testing {
namespace {

// A total carries its season in the whole part, so 2.1 is 0.1 points in season 2. With season 3
// running, season 2 is the ended one. The place is zero-based and counts the slots ranked ahead of
// the player; slot 7 loses ties because it comes last.
TEST(SeasonEndTable, RanksByTheEndedSeasonsPointsWithTiesInSlotOrder) {
    struct Case {
        const char* what;
        // A rival already in season 3 is ranked by totals2: in the third case 2.06 beats the
        // player's 2.05 while both 2.01 stay behind, giving place 1. A rival still in season 1
        // counts as 0, which ties with a player at 2.0 and loses to 2.000001.
        std::array<int, 8> seasons;    // rivalsSeason; slot 7 is the player
        std::array<float, 8> totals1;  // rivalsAverage1
        std::array<float, 8> totals2;  // rivalsAverage2
        int place;
    } cases[] = {
        {"all equal: the player last",
         {2, 2, 2, 2, 2, 2, 2, 2},
         {2.1f, 2.1f, 2.1f, 2.1f, 2.1f, 2.1f, 2.1f, 2.1f},
         {},
         7},
        {"player ahead", {2, 2, 2, 2, 2, 2, 2, 2}, {2.1f, 2.1f, 2.1f, 2.1f, 2.1f, 2.1f, 2.1f, 2.2f}, {}, 0},
        {"ended rivals count their previous total",
         {3, 3, 3, 2, 2, 2, 2, 2},
         {3.9f, 3.9f, 3.9f, 2.0f, 2.0f, 2.0f, 2.0f, 2.05f},
         {2.01f, 2.06f, 2.01f, 0, 0, 0, 0, 0},
         1},
        {"two seasons back counts 0",
         {1, 1, 1, 1, 1, 1, 2, 2},
         {1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 2.0f, 2.0f},
         {},
         7},
        {"two seasons back below a small score",
         {1, 1, 1, 1, 1, 1, 1, 2},
         {1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 2.000001f},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileWorld w;
        w.startReturningPlayer();
        // Written over the values the start-up left, so the ranking works on the case's numbers.
        Data::season = 3;
        for (int i = 0; i < 8; ++i) {
            Data::rivalsSeason[i] = c.seasons[i];
            Data::rivalsAverage1[i] = c.totals1[i];
            Data::rivalsAverage2[i] = c.totals2[i];
        }
        w.menu().orederTableEnd();
        EXPECT_EQ(w.lastUrl("endSeason"),
                  std::string(kBase) + "/endSeason?text=test-device-1," + std::to_string(c.place) + ",no");
    }
}

// The save needs both newPlayer "new" and a non-empty nameTuto, yet "new" turns into "ready" even
// without a name. The prompt compares for equality: 3 and 5 do not raise it.
TEST(ShowGui, ANewPlayerSavesTheTutorialNameAndTheRatingPromptNeedsExactlyTwo) {
    struct Case {
        const char* newPlayer;
        const char* nameTuto;
        int firstRate;
        bool saves;
        bool prompt;
    } cases[] = {
        {"new", "Kim", 5, true, false},
        {"new", "", 2, false, true},
        {"old", "Kim", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.newPlayer) + "/" + c.nameTuto);
        ProfileWorld w;
        auto fields = playerFields();
        fields[0] = c.newPlayer;
        w.startReturningPlayer(joinFields(fields));
        // Set between the start and finishLoads, because the menu acts on them when its main page
        // appears after the last load.
        Data::nameTuto = c.nameTuto;
        Data::genderTuto = "m";
        Data::firstRate = c.firstRate;
        w.finishLoads();
        EXPECT_EQ(Data::newPlayer, std::string(c.newPlayer) == "new" ? "ready" : c.newPlayer);
        EXPECT_EQ(w.count("saveCharacter"), c.saves ? 1 : 0);
        if (c.saves) {
            // Kim and m come from the tutorial values, while head 4 and body 3 are the profile's.
            EXPECT_EQ(w.lastUrl("saveCharacter"),
                      std::string(kBase) + "/saveCharacter?text=test-device-1,Kim,m,4,3,no");
        }
        EXPECT_EQ(w.menu().panelRate->activeSelf(), c.prompt);
        EXPECT_TRUE(w.menu().panelMain->activeSelf());
    }
}

}  // namespace
}  // namespace dh::testing
