// The group tables' order: the selection walk, whose handling of equal scores is its own.
#include <gtest/gtest.h>

#include <array>

#include "engine/ui/text.h"
#include "menu/support/menu_world.h"

namespace dh::testing {
namespace {

// Sets each member's score by hand, runs orederTable1 and reads the rows. The expected order is
// that of a walk which swaps a later member forward only when its score is strictly greater, not
// of a stable sort: in [1,1,2] Rival2 trades places with Rival0, which gives Rival2, Rival1,
// Rival0, where a stable sort would keep Rival0 before Rival1.
TEST(GroupTables, EqualScoresComeOutInTheSelectionWalksOrder) {
    struct Case {
        const char* what;
        std::array<int, 8> scores;  // member i's best on level 1; 7 is the player
        std::array<const char*, 8> rows;
    } cases[] = {
        {"[1,1,2]", {1, 1, 2, 0, 0, 0, 0, 0}, {"Rival2", "Rival1", "Rival0", "Rival3", "Rival4", "Rival5", "Rival6", "Ana"}},
        {"5,9,9,1", {5, 9, 9, 1, 0, 0, 0, 0}, {"Rival1", "Rival2", "Rival0", "Rival3", "Rival4", "Rival5", "Rival6", "Ana"}},
        {"all equal", {7, 7, 7, 7, 7, 7, 7, 7}, {"Rival0", "Rival1", "Rival2", "Rival3", "Rival4", "Rival5", "Rival6", "Ana"}},
        {"the player ahead", {0, 0, 0, 0, 0, 0, 0, 3}, {"Ana", "Rival1", "Rival2", "Rival3", "Rival4", "Rival5", "Rival6", "Rival0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        w.startReturningPlayer();
        // Overwrites what start-up loaded, so it has to run after the start and before the table
        // is ordered.
        for (int i = 0; i < 8; ++i) (*Data::rivalsBoard[static_cast<std::size_t>(i)])[0] = c.scores[static_cast<std::size_t>(i)];
        MainMenu& m = w.menu();
        m.orederTable1(0);
        EXPECT_TRUE(m.raceTable->activeSelf());
        for (std::size_t r = 0; r < 8; ++r) EXPECT_EQ(m.table1Name[r]->text, c.rows[r]) << "row " << r;
    }
}

// The start is scripted by hand because startReturningPlayer waits for getRivals, while a record
// without a group asks findRivals instead.
TEST(GroupTables, WithoutAGroupTheTablesShowTheirNote) {
    MenuWorld w;
    auto f = playerFields();
    f[17] = "na";
    w.returningDevice();
    w.openMenu();
    w.answer("getSeason", seasonAnswer());
    w.answer("getPlayer", joinFields(f));
    w.answer("findRivals", "na|" + std::string(kServerTime));
    ASSERT_TRUE(w.untilMainPage());
    MainMenu& m = w.menu();
    m.orederTable1(0);
    m.orederTable2();
    EXPECT_FALSE(m.raceTable->activeSelf());
    EXPECT_TRUE(m.raceNa->activeSelf());
    EXPECT_FALSE(m.seasonTable->activeSelf());
    EXPECT_TRUE(m.seasonNa->activeSelf());
}

}  // namespace
}  // namespace dh::testing
