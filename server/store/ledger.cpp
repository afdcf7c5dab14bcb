/*
 * Turns a player's goods into a map from asset name to amount, and uses that map both to write
 * ledger rows and to audit them. Writing compares the maps of two records and inserts the signed
 * differences through the caller's session, so the rows belong to whatever transaction the caller
 * has open. The audit sums the rows per player and asset and compares them with the same map in
 * both directions, which works only while writer and audit build identical asset names.
 */
#include "server/store/ledger.h"

#include "server/store/game_tx.h"

namespace dh::server {

namespace {

void addList(std::map<std::string, std::int64_t>& goods, const char* name, const std::vector<int>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The index becomes part of the stored name: values {0, 4} under "cars" give only "cars:1"
        // = 4. Reordering a list would therefore detach its balances from their earlier rows.
        if (values[i] != 0) goods[std::string(name) + ":" + std::to_string(i)] = values[i];
    }
}

void insertRow(SqlSession& s, std::int64_t playerId, const std::string& asset, std::int64_t delta,
               std::string_view reason, std::int64_t atMs) {
    s.executeExpecting("INSERT INTO ledger (player_id, asset, delta, reason, at_ms) VALUES ($1, $2, $3, $4, $5)",
                       {playerId, asset, delta, std::string(reason), atMs}, 1);
}

}  // namespace

std::map<std::string, std::int64_t> goodsOf(const PlayerRecord& r) {
    std::map<std::string, std::int64_t> goods;
    const auto add = [&goods](const char* name, std::int64_t value) {
        if (value != 0) goods[name] = value;
    };
    add("money", r.money);
    add("boxes1", r.boxes1);
    add("boxes2", r.boxes2);
    add("bags", r.bags);
    addList(goods, "fragments", r.fragments);
    addList(goods, "cars", r.cars);
    addList(goods, "heads", r.heads);
    addList(goods, "bodies", r.bodies);
    return goods;
}

void recordChanges(SqlSession& session, const PlayerRecord& before, const PlayerRecord& after,
                   std::string_view reason, std::int64_t atMs) {
    const auto was = goodsOf(before);
    const auto now = goodsOf(after);
    for (const auto& [asset, value] : now) {
        const auto old = was.find(asset);
        // An asset missing from the old map counts as 0: money going from 100 to 70 writes -30, a
        // first 2 bags writes 2.
        const std::int64_t delta = value - (old == was.end() ? 0 : old->second);
        if (delta != 0) insertRow(session, after.id, asset, delta, reason, atMs);
    }
    // An asset spent down to zero is absent from the new map, so the loop above misses it; 3 bags
    // going to none writes -3 here.
    for (const auto& [asset, value] : was) {
        if (!now.count(asset)) insertRow(session, after.id, asset, -value, reason, atMs);
    }
}

void recordOpening(SqlSession& session, const PlayerRecord& record, std::string_view reason, std::int64_t atMs) {
    recordChanges(session, PlayerRecord{}, record, reason, atMs);
}

LedgerCheck checkLedger(Database& database) {
    constexpr std::int64_t kBatch = 1000;
    LedgerCheck check;
    std::int64_t maxId = 0;
    database.transact(TxMode::Read, [&](SqlSession& s) { maxId = GameTx(s).maxPlayerId(); });
    // With a highest id of 2500, the batches start at 1, 1001 and 2001.
    for (std::int64_t from = 1; from <= maxId; from += kBatch) {
        database.transact(TxMode::Read, [&](SqlSession& s) {
            std::map<std::int64_t, std::map<std::string, std::int64_t>> sums;
            const auto rows = s.query(
                "SELECT player_id, asset, SUM(delta), COUNT(*) FROM ledger WHERE player_id >= $1 AND player_id < $2 "
                "GROUP BY player_id, asset",
                {from, from + kBatch});
            for (const SqlRow& row : rows) {
                // Rows that cancel out, such as +5 and -5, are dropped because goodsOf leaves out
                // zero balances too; kept, they would be reported as a mismatch of 0 against 0.
                if (row.integer(2) != 0) sums[row.integer(0)][std::string(row.text(1))] = row.integer(2);
                check.rows += row.integer(3);
            }
            for (const PlayerRecord& player : GameTx(s).playersInIdRange(from, from + kBatch)) {
                ++check.players;
                const auto goods = goodsOf(player);
                // A player without rows gets an empty map here, so each asset held is compared
                // with 0.
                auto& ledger = sums[player.id];
                const auto mismatch = [&](const std::string& asset, std::int64_t balance, std::int64_t sum) {
                    ++check.mismatchCount;
                    if (check.mismatches.size() < 100) check.mismatches.push_back({player.id, asset, balance, sum});
                };
                for (const auto& [asset, value] : goods) {
                    const auto found = ledger.find(asset);
                    const std::int64_t sum = found == ledger.end() ? 0 : found->second;
                    if (sum != value) mismatch(asset, value, sum);
                }
                for (const auto& [asset, sum] : ledger) {
                    if (!goods.count(asset)) mismatch(asset, 0, sum);
                }
                // Whatever remains after the loop belongs to ids for which no player was read.
                sums.erase(player.id);
            }
            // Rows of players that do not exist.
            for (const auto& [playerId, ledger] : sums) {
                for (const auto& [asset, sum] : ledger) {
                    ++check.mismatchCount;
                    if (check.mismatches.size() < 100) check.mismatches.push_back({playerId, asset, 0, sum});
                }
            }
        });
    }
    return check;
}

}  // namespace dh::server
