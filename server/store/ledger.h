// The coin ledger: every change of a player's goods (money, boxes, bags, car fragments and levels, heads,
// bodies) is a row with the amount and its reason, written in the same transaction as the change, so that each
// balance can be proved to equal the sum of its rows (checkLedger, `deadheat-server --check-ledger`).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "server/game/player_record.h"
#include "server/store/database.h"

namespace dh::server {

// Reasons, as stored.
namespace ledger_reason {
inline constexpr std::string_view kStartingKit = "starting kit";
inline constexpr std::string_view kOpeningBalance = "opening balance";  // players stored before the ledger
inline constexpr std::string_view kRaceReward = "race reward";
inline constexpr std::string_view kAdvertReward = "advert reward";
inline constexpr std::string_view kBoxOpened = "box opened";
inline constexpr std::string_view kBagOpened = "bag opened";
inline constexpr std::string_view kBought = "bought for coins";
inline constexpr std::string_view kCarUpgrade = "car upgrade";
inline constexpr std::string_view kRatingReward = "rating reward";
inline constexpr std::string_view kPurchaseGrant = "purchase grant";
inline constexpr std::string_view kSeasonReward = "season reward";
inline constexpr std::string_view kCharacter = "character saved";
inline constexpr std::string_view kGroup = "group joined";
inline constexpr std::string_view kAdjustment = "operator adjustment";
}  // namespace ledger_reason

// A record's goods by asset name ("money", "boxes1", "boxes2", "bags", "fragments:5", "cars:5", "heads:3",
// "bodies:2"), without the assets it holds none of.
std::map<std::string, std::int64_t> goodsOf(const PlayerRecord& record);

// Writes one row per asset that differs between `before` and `after` (of the player `after.id`).
void recordChanges(SqlSession& session, const PlayerRecord& before, const PlayerRecord& after,
                   std::string_view reason, std::int64_t atMs);
// The rows that make an empty record into `record` (a new player's kit, or a balance found before the ledger).
void recordOpening(SqlSession& session, const PlayerRecord& record, std::string_view reason, std::int64_t atMs);

struct LedgerMismatch {
    std::int64_t playerId = 0;
    std::string asset;
    std::int64_t balance = 0;    // what the record holds
    std::int64_t ledgerSum = 0;  // what its rows add up to
};

struct LedgerCheck {
    std::int64_t players = 0;
    std::int64_t rows = 0;
    std::vector<LedgerMismatch> mismatches;  // the first 100
    std::int64_t mismatchCount = 0;
};

// Every player's goods against the sum of its ledger rows, a thousand players per read transaction.
LedgerCheck checkLedger(Database& database);

}  // namespace dh::server
