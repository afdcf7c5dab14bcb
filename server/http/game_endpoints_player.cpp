// getPlayer and the item and money transactions.
#include "server/game/answers.h"
#include "server/game/item_rules.h"
#include "server/game/new_player.h"
#include "server/http/game_endpoints.h"
#include "server/http/request_checks.h"
#include "server/store/game_tx.h"
#include "server/store/ledger.h"
#include "wire/number_text.h"

namespace dh::server {

// Serves getPlayer and the item, car, rating and purchase requests of one player. The plain
// transactions share one path: count the values, check the device id, parse the numbers, then hand
// transaction() a ledger reason and a rule from server/game that turns the old record into the new
// one or refuses. Malformed input is answered before any transaction opens. getPlayer differs:
// knownPlayer looks for the record in a read transaction, and only when it finds none does
// getPlayer open a write transaction to insert one.
std::optional<Reply> GameEndpoints::knownPlayer(const Values& v) {
    if (v.size() != 3) return malformed("getPlayer takes 3 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    // The game's season is only checked for form: the record always follows the server's clock.
    if (!wire::parseInt(v[1])) return malformed("season is an int");
    if (!isModeWord(v[2])) return malformed("mode is yes or no");

    std::string answer;
    db_.transact(TxMode::Read, [&](SqlSession& session) {
        GameTx tx(session);
        // The body may run more than once, so each run starts from an empty answer and cannot keep
        // the text of an earlier one.
        answer.clear();
        if (const auto found = tx.playerAndMates(v[0])) answer = playerAnswer(found->first, false, found->second);
    });
    // An empty text stands for "not found". Returning nothing rather than a 404 tells getPlayer to
    // create the player, and tells a caller that must not write to pass the request on.
    if (!answer.empty()) return Reply{200, answer};
    return std::nullopt;
}

Reply GameEndpoints::getPlayer(const Values& v) {
    // A malformed request also comes back as a reply here, so the code below can rely on three
    // checked values and a valid device id.
    if (auto known = knownPlayer(v)) return std::move(*known);
    std::string answer;

    // First sight of this device: create the player. Of two racing first requests only one inserts and says "new".
    const std::int64_t now = clock_();
    // Season and time are fixed before the transaction, so a repeated run creates the player for
    // the same moment. The alias is drawn inside it, because a repeat after a clash needs a
    // different one.
    const int season = seasonAt(config_.season, now).number;
    db_.transact(TxMode::Write, [&](SqlSession& session) {
        GameTx tx(session);
        PlayerRecord record = newPlayer(config_.kit, v[0], newAlias(), season, now);
        const bool created = tx.insertPlayer(record);
        // The opening entry shares the insert's transaction, so neither is kept without the other.
        // The loser of a race skips it, or the starting kit would be booked twice.
        if (created) recordOpening(session, record, ledger_reason::kStartingKit, now);
        if (!created) {
            // A refused insert has two causes. If the device now has a record, another request
            // created it and that record is the answer; if not, the alias was the clash.
            const auto existing = tx.playerByDevice(v[0], false);
            if (!existing) throw StoreConflict("alias taken");  // run again with a new alias
            record = *existing;
        }
        // The record may be the one another request stored, which can already have a group, so the
        // rivals are looked up instead of assumed to be none.
        answer = playerAnswer(record, created, rivalAliases(tx, record));
    });
    return {200, answer};
}

Reply GameEndpoints::openItem(const Values& v) {
    if (v.size() != 3) return malformed("openItem takes 3 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto item = wire::parseInt(v[2]);
    if (!item) return malformed("item is an int");
    // rfind with position 0 tests for a prefix: "box2" is booked as a box, and whatever does not
    // start with "box" as a bag. This chooses the ledger reason only; the rule gets the whole
    // word.
    return transaction(v[0], v[1].rfind("box", 0) == 0 ? ledger_reason::kBoxOpened : ledger_reason::kBagOpened, [&](const PlayerRecord& r) { return server::openItem(r, v[1], *item); });
}

Reply GameEndpoints::buyItem(const Values& v) {
    if (v.size() != 2) return malformed("buyItem takes 2 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    return transaction(v[0], ledger_reason::kBought, [&](const PlayerRecord& r) { return server::buyItem(r, v[1]); });
}

Reply GameEndpoints::saveCharacter(const Values& v) {
    if (v.size() != 6) return malformed("saveCharacter takes 6 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto head = wire::parseInt(v[3]);
    const auto body = wire::parseInt(v[4]);
    if (!head || !body) return malformed("head and body are ints");
    if (!isModeWord(v[5])) return malformed("mode is yes or no");
    return transaction(v[0], ledger_reason::kCharacter, [&](const PlayerRecord& r) { return server::saveCharacter(r, v[1], v[2], *head, *body); });
}

Reply GameEndpoints::saveCar(const Values& v) {
    if (v.size() != 3) return malformed("saveCar takes 3 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto car = wire::parseInt(v[1]);
    const auto cost = wire::parseInt(v[2]);
    // These tests ask whether parsing worked, not whether the value is nonzero: "0" yields an
    // optional holding 0 and goes on to the rule.
    if (!car || !cost) return malformed("car and cost are ints");
    return transaction(v[0], ledger_reason::kCarUpgrade, [&](const PlayerRecord& r) { return server::saveCar(r, *car, *cost); });
}

Reply GameEndpoints::rate(const Values& v) {
    if (v.size() != 2) return malformed("rate takes 2 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto value = wire::parseInt(v[1]);
    if (!value) return malformed("rating is an int");
    return transaction(v[0], ledger_reason::kRatingReward, [&](const PlayerRecord& r) { return server::rate(r, *value); });
}

Reply GameEndpoints::purchaseCar(const Values& v) {
    if (v.size() != 3) return malformed("purchaseCar takes 3 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto car = wire::parseInt(v[1]);
    const auto amount = wire::parseInt(v[2]);
    if (!car || !amount) return malformed("car and amount are ints");
    // Car, money, box and bag purchases are all booked under kPurchaseGrant, so the reason alone
    // does not tell them apart in the ledger.
    return transaction(v[0], ledger_reason::kPurchaseGrant, [&](const PlayerRecord& r) { return server::purchaseCar(r, config_, *car, *amount); });
}

Reply GameEndpoints::purchaseMoney(const Values& v) {
    if (v.size() != 2) return malformed("purchaseMoney takes 2 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto pack = wire::parseInt(v[1]);
    if (!pack) return malformed("pack is an int");
    // The last argument replaces the usual "done" with the record's money, written as a number.
    return transaction(
        v[0], ledger_reason::kPurchaseGrant, [&](const PlayerRecord& r) { return server::purchaseMoney(r, config_, *pack); },
        [](const PlayerRecord& r) { return wire::formatInt(r.money); });
}

Reply GameEndpoints::purchaseBox(const Values& v) {
    if (v.size() != 2) return malformed("purchaseBox takes 2 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto count = wire::parseInt(v[1]);
    if (!count) return malformed("count is an int");
    return transaction(v[0], ledger_reason::kPurchaseGrant, [&](const PlayerRecord& r) { return server::purchaseBox(r, config_, *count); });
}

Reply GameEndpoints::purchaseBag(const Values& v) {
    if (v.size() != 2) return malformed("purchaseBag takes 2 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto count = wire::parseInt(v[1]);
    if (!count) return malformed("count is an int");
    return transaction(v[0], ledger_reason::kPurchaseGrant, [&](const PlayerRecord& r) { return server::purchaseBag(r, config_, *count); });
}

}  // namespace dh::server
