/*
 * Applies a player's item actions to a record. The functions that return an outcome check the
 * request and the record, change a copy and return it; the input is const, so a refusal leaves it
 * as it was, and the caller has to keep the returned record for the change to take effect.
 * Malformed or out-of-range values give a bad request, while a well-formed action the record does
 * not permit is refused. Range checks come before indexing, because at() just casts and checks
 * nothing.
 */
#include "server/game/item_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "server/game/catalogue.h"
#include "server/game/name_rule.h"

namespace dh::server {
namespace {

constexpr std::int64_t kMaxMoney = std::numeric_limits<std::int32_t>::max();

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// The bound is inclusive: a car at 34 can still win its 35th fragment, one at 35 cannot. 35 is
// what level 10 takes in total (4 * 10 - 5).
bool winnable(const PlayerRecord& r, int car) { return r.fragments[at(car)] <= kMaxBoxFragments; }

// Decides whether the season box may fall back to normal cars: it may once every special car, 14
// to 22, has more than 34 fragments.
bool anyWinnableSpecial(const PlayerRecord& r) {
    for (int car = kFirstSpecialCar; car < kCars; ++car) {
        if (winnable(r, car)) return true;
    }
    return false;
}

Denied forbidden() { return {Refusal::Forbidden, "purchase grants are off"}; }

}  // namespace

// The sum is formed in 64 bits, so passing the 32-bit limit is seen before it could wrap.
std::int64_t cappedMoney(std::int64_t money, std::int64_t add) { return money + add > kMaxMoney ? kMaxMoney : money + add; }

int cappedCount(int count, int add) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{count} + add, kMaxCount));
}

Outcome<PlayerRecord> openItem(const PlayerRecord& record, std::string_view kind, int item) {
    PlayerRecord r = record;
    if (kind == "box1" || kind == "box2") {
        if (item < 0 || item >= kCars) return badRequest("no such car");
        // Refers into the copy, so the decrement below lands on the counter of the kind that was
        // opened.
        int& boxes = kind == "box1" ? r.boxes1 : r.boxes2;
        if (boxes <= 0) return refused("no box of that kind");
        if (!winnable(r, item)) return refused("car has all its box fragments");
        // The season box gives a normal car only when no special car is left to win.
        if (kind == "box2" && !isSpecialCar(item) && anyWinnableSpecial(r)) return refused("season box gives special cars");
        boxes -= 1;
        r.fragments[at(item)] += 1;
        return r;
    }
    if (kind == "bagH" || kind == "bagB") {
        const bool head = kind == "bagH";
        if (item < 0 || item >= (head ? kBagHeads : kBagBodies)) return badRequest("not a bag item");
        if (r.bags <= 0) return refused("no bag");
        int& owned = head ? r.heads[at(item)] : r.bodies[at(item)];
        if (owned != 0) return refused("item already owned");
        owned = 1;
        r.bags = 0;  // a bag opening empties the bag count, as the game shows it
        return r;
    }
    return badRequest("unknown loot kind");
}

Outcome<PlayerRecord> buyItem(const PlayerRecord& record, std::string_view kind) {
    PlayerRecord r = record;
    if (kind == "box1") {
        // Exactly 10000 coins is refused and 10001 leaves 1, unlike saveCar, where the exact price
        // is enough.
        if (r.money <= kBoxPrice) return refused("not enough money");
        if (r.boxes1 >= kMaxCount) return refused("box count at its limit");
        r.money -= kBoxPrice;
        r.boxes1 += 1;
        return r;
    }
    if (kind == "bag") {
        if (r.money <= kBagPrice) return refused("not enough money");
        if (r.bags >= kMaxCount) return refused("bag count at its limit");
        r.money -= kBagPrice;
        r.bags += 1;
        return r;
    }
    return badRequest("unknown item kind");
}

Outcome<PlayerRecord> saveCharacter(const PlayerRecord& record, std::string_view name, std::string_view gender,
                                    int head, int body) {
    if (!isValidName(name)) return badRequest("name breaks the name rule");
    if (gender != "m" && gender != "f") return badRequest("gender is m or f");
    if (head < 0 || head >= kHeads || body < 0 || body >= kBodies) return badRequest("no such item");
    if (record.heads[at(head)] != 1 || record.bodies[at(body)] != 1) return refused("item not owned");
    PlayerRecord r = record;
    r.name = std::string(name);
    r.gender = std::string(gender);
    r.head = head;
    r.body = body;
    return r;
}

Outcome<PlayerRecord> saveCar(const PlayerRecord& record, int car, int cost) {
    if (car < 0 || car >= kCars) return badRequest("no such car");
    const int level = record.cars[at(car)];
    // An upgrade does not deduct fragments; the record holds the total, and the spent part follows
    // from the level. Level 2 with 7 fragments: 7 - 3 = 4 available, 4 needed, price 12000.
    const int available = record.fragments[at(car)] - fragmentsSpent(level);
    if (available < fragmentsForNext(level)) return refused("not enough fragments");
    const std::int64_t price = upgradePrice(level);
    // The cost sent serves as a cross-check; the amount taken is the price computed here.
    if (cost != price) return refused("wrong price");
    if (record.money < price) return refused("not enough money");
    PlayerRecord r = record;
    r.money -= price;
    r.cars[at(car)] += 1;
    return r;
}

// The stored value moves upwards: 0 to 1, 1 to 2, or straight from 0 to 2. After 2, both requests
// are refused, so the box is given once.
Outcome<PlayerRecord> rate(const PlayerRecord& record, int value) {
    PlayerRecord r = record;
    if (value == 1) {
        if (r.rate != 0) return refused("rating already asked");
        r.rate = 1;
        return r;
    }
    if (value == 2) {
        if (r.rate == 2) return refused("rating reward already given");
        if (r.boxes1 >= kMaxCount) return refused("box count at its limit");
        r.rate = 2;
        r.boxes1 += 1;
        return r;
    }
    return badRequest("rating value is 1 or 2");
}

Outcome<PlayerRecord> purchaseCar(const PlayerRecord& record, const GameConfig& config, int car, int amount) {
    // Checked ahead of the arguments, so with grants off even a malformed request gets Forbidden.
    if (!config.purchaseGrants) return forbidden();
    if (!isSpecialCar(car)) return badRequest("the offer is a special car");
    if (amount != 1) return badRequest("the offer gives one fragment");
    PlayerRecord r = record;
    if (r.fragments[at(car)] >= kMaxCount) return refused("fragment count at its limit");
    r.fragments[at(car)] += 1;
    return r;
}

Outcome<PlayerRecord> purchaseMoney(const PlayerRecord& record, const GameConfig& config, int pack) {
    if (!config.purchaseGrants) return forbidden();
    if (pack < 1 || pack > 4) return badRequest("pack is 1 to 4");
    // Packs count from 1 and the array from 0: pack 4 reads index 3.
    const std::int64_t coins = config.moneyPacks[at(pack - 1)];
    if (record.money + coins > kMaxMoney) return refused("money at its limit");
    PlayerRecord r = record;
    r.money += coins;
    return r;
}

Outcome<PlayerRecord> purchaseBox(const PlayerRecord& record, const GameConfig& config, int count) {
    if (!config.purchaseGrants) return forbidden();
    if (count != 1) return badRequest("one box per purchase");
    if (record.boxes1 >= kMaxCount) return refused("box count at its limit");
    PlayerRecord r = record;
    r.boxes1 += 1;
    return r;
}

Outcome<PlayerRecord> purchaseBag(const PlayerRecord& record, const GameConfig& config, int count) {
    if (!config.purchaseGrants) return forbidden();
    if (count != 1) return badRequest("one bag per purchase");
    if (record.bags >= kMaxCount) return refused("bag count at its limit");
    PlayerRecord r = record;
    r.bags += 1;
    return r;
}

}  // namespace dh::server
