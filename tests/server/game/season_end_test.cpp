// Season end rewards: paid by place, within the record's count limits.
#include <gtest/gtest.h>

#include "server/game/game_config.h"
#include "server/game/item_rules.h"
#include "server/game/new_player.h"
#include "server/game/season_end.h"

namespace dh::server {
namespace {

constexpr std::int64_t kNow = 1'800'000'000'000;

TEST(SeasonEnd, AFirstPlaceAtTheBoxLimitKeepsTheLimit) {
    GameConfig config;
    Season current;
    current.number = 4;
    PlayerRecord record = newPlayer(config.kit, "dev", "alias", 3, kNow);
    record.groupId = 1;
    record.board[0] = 500;
    const std::vector<std::int64_t> rivals(7, 0);  // the player wins the group: 2 season boxes

    for (const auto& [held, after] : {std::pair{0, 2}, {kMaxCount - 1, kMaxCount}, {kMaxCount, kMaxCount}}) {
        record.boxes2 = held;
        const auto ended = endSeason(record, current, rivals, kNow);
        ASSERT_TRUE(ended.ok());
        EXPECT_EQ(ended.value().record.boxes2, after) << held;
        EXPECT_EQ(ended.value().record.seasonPlayer, 4);
    }
}

}  // namespace
}  // namespace dh::server
