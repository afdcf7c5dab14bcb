/*
 * Closes a player's ended season: works out the place in the group, pays for it and moves the
 * standing to the running season. Advancing `seasonPlayer` in the returned record is what keeps a
 * repeated call from paying twice.
 */
#include "server/game/season_end.h"

#include "server/game/catalogue.h"
#include "server/game/item_rules.h"
#include "server/game/answers.h"

namespace dh::server {

std::int64_t memberPoints(const PlayerRecord& member, int season) {
    if (member.seasonPlayer == season) return member.points();
    if (member.prevSeason == season) return member.prevPoints;
    return 0;
}

int groupPlace(std::int64_t playerPoints, const std::vector<std::int64_t>& rivalPoints) {
    int place = 0;
    for (const std::int64_t points : rivalPoints) {
        if (points >= playerPoints) ++place;
    }
    return place;
}

Outcome<Applied> endSeason(const PlayerRecord& record, const Season& current,
                           const std::optional<std::vector<std::int64_t>>& rivalPoints, std::int64_t nowMs) {
    const std::string time = timeAnswer(nowMs);
    if (record.seasonPlayer >= current.number) return Applied{record, time};

    PlayerRecord r = record;
    const bool paid = r.seasonPlayer == current.number - 1 && r.groupId && rivalPoints && rivalPoints->size() == 7;
    if (paid) {
        // Rival totals of 500, 300 and five zeros against 300 points give place 2, as the tie
        // counts for the rival.
        const SeasonReward reward = seasonReward(groupPlace(r.points(), *rivalPoints));
        r.money = cappedMoney(r.money, reward.coins);
        r.boxes2 = cappedCount(r.boxes2, reward.seasonBoxes);
    }
    // These two must be taken before the board is zeroed; memberPoints answers from them when
    // asked about the ended season.
    r.prevSeason = r.seasonPlayer;
    r.prevPoints = r.points();
    r.seasonPlayer = current.number;
    r.board.assign(kLevels, 0);
    r.groupId.reset();
    return Applied{std::move(r), time};
}

}  // namespace dh::server
