// The group standings (level, season, season end), the season card and the season-end reward.
#include <array>
#include <utility>

#include "engine/ui/image.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "profile/season_total.h"
#include "wire/number_text.h"

namespace dh {
namespace {

using Row = std::pair<int, int>;  // member, score
using Rows = std::array<Row, MainMenu::kTableRows>;

// Selection order: position j takes the first of the largest scores from j on. Equal scores
// therefore come out as this walk swaps them, not in member order ([1,1,2] gives 2, 1, 0).
Rows ranked(const std::array<int, MainMenu::kTableRows>& score) {
    Rows rows{};
    // The member number travels with the score, so after sorting each row still tells whose it is.
    for (int i = 0; i < MainMenu::kTableRows; ++i) rows[static_cast<std::size_t>(i)] = {i, score[static_cast<std::size_t>(i)]};
    for (std::size_t j = 0; j < rows.size(); ++j) {
        std::size_t best = j;
        for (std::size_t k = j + 1; k < rows.size(); ++k)
            if (rows[k].second > rows[best].second) best = k;
        // The displaced row moves to the winner's old position, which is what reorders equal
        // scores: with [1,1,2] member 0 trades places with member 2 and ends behind member 1.
        std::swap(rows[j], rows[best]);
    }
    return rows;
}

// A member without a board, or with one too short for level n, counts as 0 and so keeps a row in
// the table.
int boardEntry(int member, int n) {
    if (static_cast<std::size_t>(member) >= Data::rivalsBoard.size() || !Data::rivalsBoard[static_cast<std::size_t>(member)])
        return 0;
    const Data::IntList& board = *Data::rivalsBoard[static_cast<std::size_t>(member)];
    return n >= 0 && static_cast<std::size_t>(n) < board.size() ? board[static_cast<std::size_t>(n)] : 0;
}

}  // namespace

// j is the row on screen and row.first the member: j 0 with (3, 4200) writes member 3's name and
// 4200 into the first row. The rivals' lists must have an entry for that member.
void MainMenu::drawTableRow(int j, const Row& row, const TableWidgets& table) {
    const auto at = static_cast<std::size_t>(j);
    const auto member = static_cast<std::size_t>(row.first);
    const bool isMale = Data::rivalsGender[member] == "m";
    scene::setText(table.names[at], Data::rivalsNames[member]);
    scene::setText(table.scores[at], wire::formatInt(row.second));
    scene::setSprite(table.heads[at], headPortrait(Data::rivalsHeads[member], isMale));
    scene::setSprite(table.bodies[at], bodyPortrait(Data::rivalsBodies[member], isMale));
}

// The level standings and the season-end standings are drawn into these same widgets, so each
// replaces the other.
MainMenu::TableWidgets MainMenu::table1() const { return {table1Name, table1Socre, table1Head, table1Body}; }

// n is the zero-based level. Without a group only the table and its notice are switched, and the
// return keeps drawTableRow away from the rivals' lists.
void MainMenu::orederTable1(int n) {
    if (Data::noRivals()) {
        scene::setActive(raceTable, false);
        scene::setActive(raceNa, true);
        return;
    }
    scene::setActive(raceTable, true);
    scene::setActive(raceNa, false);
    std::array<int, kTableRows> score{};
    for (int i = 0; i < kTableRows; ++i) score[static_cast<std::size_t>(i)] = boardEntry(i, n);
    const Rows rows = ranked(score);
    for (int j = 0; j < kTableRows; ++j) drawTableRow(j, rows[static_cast<std::size_t>(j)], table1());
}

void MainMenu::orederTable2() {
    if (Data::noRivals()) {
        scene::setActive(seasonTable, false);
        scene::setActive(seasonNa, true);
        return;
    }
    scene::setActive(seasonTable, true);
    scene::setActive(seasonNa, false);
    std::array<int, kTableRows> score{};
    // Ranks by season points for the player's own season, where orederTable1 ranks by the score of
    // a single level.
    for (int i = 0; i < kTableRows; ++i)
        score[static_cast<std::size_t>(i)] = seasonPoints(Data::rivalsAverage1[static_cast<std::size_t>(i)], Data::seasonPlayer, false);
    const Rows rows = ranked(score);
    const TableWidgets table{table2Name, table2Socre, table2Head, table2Body};
    for (int j = 0; j < kTableRows; ++j) drawTableRow(j, rows[static_cast<std::size_t>(j)], table);
}

void MainMenu::fillSeasonCard() {
    const bool isMale = Data::gender == "m";
    scene::setSprite(headImageSeason, headPortrait(Data::head, isMale));
    scene::setSprite(bodyImageSeason, bodyPortrait(Data::body, isMale));
    // The same calculation as in orederTable2, so the card and the season table count points
    // alike.
    scene::setText(ScoreSeason, wire::formatInt(seasonPoints(Data::average1, Data::seasonPlayer, false)));
    scene::setText(NameSeason, Data::name);
}

void MainMenu::orederTableEnd() {
    const int s = Data::season;
    std::array<int, kTableRows> score{};
    // s is the new season and s - 1 the one being settled. With s = 8, a member already in 8 is
    // scored for season 7 from rivalsAverage2, a member still in 7 from rivalsAverage1, and a
    // member in any other season keeps 0.
    for (int i = 0; i < kTableRows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (Data::rivalsSeason[at] == s)
            score[at] = seasonPoints(Data::rivalsAverage2[at], s - 1, false);
        else if (Data::rivalsSeason[at] == s - 1)
            score[at] = seasonPoints(Data::rivalsAverage1[at], s - 1, false);
    }
    const Rows rows = ranked(score);
    for (int j = 0; j < kTableRows; ++j) {
        const Row& row = rows[static_cast<std::size_t>(j)];
        if (row.first == Data::kPlayerSlot) {
            const int place = j + 1;
            // Win and lose fill different widgets, so all of them are cleared first; otherwise an
            // earlier result could show through.
            for (GameObject* o : {panelRewardLose, panelRewardWin, box1ImgReward, box2ImgReward}) scene::setActive(o, false);
            for (Text* t : {placeTextRewardL, scoreTextReward, moneyTextReward, placeTextRewardW}) scene::setText(t, "");
            // endSeason and seasonReward take the zero-based j, while the texts show place. The
            // scores in rows are local copies, so the rows still to be drawn keep them whatever
            // happens to the averages.
            if (Data::data) Data::data->endSeason(j);
            if (place <= 3) {
                scene::setActive(panelRewardWin, true);
                scene::setText(placeTextRewardW, "#" + wire::formatInt(place));
                scene::setText(moneyTextReward, wire::formatInt(Data::seasonReward(j).coins));
                // First place shows both boxes, second only the first box, and third its coins
                // alone.
                scene::setActive(box1ImgReward, place <= 2);
                scene::setActive(box2ImgReward, place == 1);
            } else {
                scene::setActive(panelRewardLose, true);
                scene::setText(placeTextRewardL, "#" + wire::formatInt(place));
                scene::setText(scoreTextReward, wire::formatInt(row.second));
            }
        }
        drawTableRow(j, row, table1());
    }
}

}  // namespace dh
