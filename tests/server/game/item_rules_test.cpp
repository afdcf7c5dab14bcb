// Loot, purchases, the garage, the character and the rating against the record.
#include <gtest/gtest.h>

#include <functional>

#include "server/game/item_rules.h"
#include "server/game/new_player.h"

namespace dh::server {
namespace {

// Runs the item, purchase, character and rating rules on a fresh record and checks whether each
// accepts it and, where a check is given, what the new record holds. A table row carries a setup
// that edits a new player, the rule call and the expected outcome, and one loop at the end runs
// all rows the same way. Rules take the record as const and hand back a new one inside an Outcome,
// so rows don't affect one another.
PlayerRecord player(const std::function<void(PlayerRecord&)>& edit = {}) {
    // A new player starts with 2000 coins, one box and one bag, and the expected values build on
    // that: buying a box ends at boxes1 == 2, and the pack of 100000 coins ends at 102000.
    PlayerRecord r = newPlayer(StartingKit{}, "dev", "alias", 3, 0);
    // An empty std::function tests false, and calling it would throw, so rows with {} as their
    // setup keep the plain new player.
    if (edit) edit(r);
    return r;
}

TEST(ItemRules, EachTransactionChecksTheRecordFirst) {
    // The purchase rows capture both configs by reference, so the configs must outlive the table.
    // The sandbox rows rely on purchaseGrants being true by default.
    GameConfig sandbox;
    GameConfig production;
    production.purchaseGrants = false;
    using Rule = std::function<Outcome<PlayerRecord>(const PlayerRecord&)>;
    // Buying needs more than the price, so 10000 is refused for a box and 10001 leaves 1, while an
    // upgrade accepts exactly its price. Car 0 at level 1 has used 1 fragment and needs 2 more for
    // level 2, hence the 3 fragments its setups give it.
    const struct {
        const char* what;
        std::function<void(PlayerRecord&)> setup;
        Rule rule;
        bool ok;
        std::function<bool(const PlayerRecord&)> check;  // on the new record when ok
    } cases[] = {
        {"box with exactly 10000", [](PlayerRecord& r) { r.money = 10000; }, [](auto& r) { return buyItem(r, "box1"); }, false, {}},
        {"box with 10001", [](PlayerRecord& r) { r.money = 10001; }, [](auto& r) { return buyItem(r, "box1"); }, true,
         [](const PlayerRecord& r) { return r.money == 1 && r.boxes1 == 2; }},
        {"bag with exactly 5000", [](PlayerRecord& r) { r.money = 5000; }, [](auto& r) { return buyItem(r, "bag"); }, false, {}},
        {"bag with 5001", [](PlayerRecord& r) { r.money = 5001; }, [](auto& r) { return buyItem(r, "bag"); }, true,
         [](const PlayerRecord& r) { return r.money == 1 && r.bags == 2; }},
        {"unknown kind", {}, [](auto& r) { return buyItem(r, "box2"); }, false, {}},
        {"box for a car", {}, [](auto& r) { return openItem(r, "box1", 5); }, true,
         [](const PlayerRecord& r) { return r.boxes1 == 0 && r.fragments[5] == 1; }},
        {"no box left", [](PlayerRecord& r) { r.boxes1 = 0; }, [](auto& r) { return openItem(r, "box1", 5); }, false, {}},
        {"car with 34 fragments still wins one", [](PlayerRecord& r) { r.fragments[5] = 34; },
         [](auto& r) { return openItem(r, "box1", 5); }, true, [](const PlayerRecord& r) { return r.fragments[5] == 35; }},
        {"car with 35 fragments wins none", [](PlayerRecord& r) { r.fragments[5] = 35; },
         [](auto& r) { return openItem(r, "box1", 5); }, false, {}},
        {"season box gives special cars first", [](PlayerRecord& r) { r.boxes2 = 1; },
         [](auto& r) { return openItem(r, "box2", 3); }, false, {}},
        {"season box: a normal car once no special is left",
         [](PlayerRecord& r) {
             r.boxes2 = 1;
             // Cars 14 to 22 are the special ones. All nine have to sit at the limit of 35
             // fragments, since one below it would still come first and keep the season box from
             // giving car 3.
             for (int car = 14; car < 23; ++car) r.fragments[static_cast<std::size_t>(car)] = 35;
         },
         [](auto& r) { return openItem(r, "box2", 3); }, true, [](const PlayerRecord& r) { return r.boxes2 == 0; }},
        {"bag empties the bag count", [](PlayerRecord& r) { r.bags = 3; }, [](auto& r) { return openItem(r, "bagH", 21); },
         true, [](const PlayerRecord& r) { return r.bags == 0 && r.heads[21] == 1; }},
        {"bag: an owned head", {}, [](auto& r) { return openItem(r, "bagH", 0); }, false, {}},
        {"bag: body 15 never comes from bags", {}, [](auto& r) { return openItem(r, "bagB", 15); }, false, {}},
        {"upgrade with money equal to the price", [](PlayerRecord& r) { r.money = 4000; r.fragments[0] = 3; },
         [](auto& r) { return saveCar(r, 0, 4000); }, true, [](const PlayerRecord& r) { return r.money == 0 && r.cars[0] == 2; }},
        {"upgrade at a price the game made up", [](PlayerRecord& r) { r.money = 9000; r.fragments[0] = 3; },
         [](auto& r) { return saveCar(r, 0, 1); }, false, {}},
        {"upgrade without the fragments", [](PlayerRecord& r) { r.money = 9000; }, [](auto& r) { return saveCar(r, 0, 4000); },
         false, {}},
        {"unlock with one fragment", [](PlayerRecord& r) { r.fragments[7] = 1; }, [](auto& r) { return saveCar(r, 7, 1000); },
         true, [](const PlayerRecord& r) { return r.cars[7] == 1 && r.money == 1000; }},
        {"wear an owned look", [](PlayerRecord& r) { r.heads[4] = 1; },
         [](auto& r) { return saveCharacter(r, "Racer7", "f", 4, 0); }, true,
         [](const PlayerRecord& r) { return r.name == "Racer7" && r.gender == "f" && r.head == 4; }},
        {"wear a head not owned", {}, [](auto& r) { return saveCharacter(r, "Racer7", "f", 4, 0); }, false, {}},
        {"gender other than m or f", {}, [](auto& r) { return saveCharacter(r, "Racer7", "x", 0, 0); }, false, {}},
        {"rating reward", [](PlayerRecord& r) { r.rate = 1; }, [](auto& r) { return rate(r, 2); }, true,
         [](const PlayerRecord& r) { return r.rate == 2 && r.boxes1 == 2; }},
        {"rating reward twice", [](PlayerRecord& r) { r.rate = 2; }, [](auto& r) { return rate(r, 2); }, false, {}},
        {"sandbox coin pack", {}, [&](auto& r) { return purchaseMoney(r, sandbox, 4); }, true,
         [](const PlayerRecord& r) { return r.money == 2000 + 100000; }},
        {"coin pack past the int range", [](PlayerRecord& r) { r.money = 2147483647 - 10; },
         [&](auto& r) { return purchaseMoney(r, sandbox, 1); }, false, {}},
        {"production coin pack", {}, [&](auto& r) { return purchaseMoney(r, production, 1); }, false, {}},
        {"production box", {}, [&](auto& r) { return purchaseBox(r, production, 1); }, false, {}},
        {"offer of a normal car", {}, [&](auto& r) { return purchaseCar(r, sandbox, 3, 1); }, false, {}},
        {"offer of a special car", {}, [&](auto& r) { return purchaseCar(r, sandbox, 20, 1); }, true,
         [](const PlayerRecord& r) { return r.fragments[20] == 1; }},
    };
    for (const auto& c : cases) {
        const PlayerRecord before = player(c.setup);
        const auto outcome = c.rule(before);
        // The reason is read only from a refusal, and it shows why a row that should pass was
        // denied.
        EXPECT_EQ(outcome.ok(), c.ok) << c.what << (outcome.ok() ? "" : ": " + outcome.denied().reason);
        // value() is read only after ok(), and a row without a check ends with the comparison
        // above.
        if (outcome.ok() && c.check) {
            EXPECT_TRUE(c.check(outcome.value())) << c.what;
        }
    }
}

}  // namespace
}  // namespace dh::server
