// How a request is sent, awaited and abandoned, seen through the transactions that use it.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale>
#include <optional>

#include "profile/support/profile_world.h"
#include "wire/request_url.h"

namespace dh::testing {
namespace {

// A returning player with the menu shown, ready for a transaction.
struct Started : ProfileWorld {
    // Clearing the responder last leaves the requests of the test itself pending until it answers
    // them.
    Started() {
        startReturningPlayer();
        finishLoads();
        http.setResponder({});
    }
};

// An answer counts only if it is "done" and arrives within 10 s of sending. A refused or empty
// answer changes nothing by itself: the busy flag stays set until the time-out clears it, just as
// with no answer.
TEST(AwaitedRequest, FirstAnswerWithinTheWaitCountsLaterOnesAndRefusalsDoNot) {
    struct Case {
        const char* what;
        std::optional<double> answerAt;  // seconds after sending; nullopt = never
        const char* body;
        bool applied;
    } cases[] = {
        {"done at 4 s", 4.0, "done", true},
        {"done at 10.5 s", 10.5, "done", false},
        {"no answer", std::nullopt, "", false},
        {"refused at 4 s", 4.0, "refused", false},
        {"empty at 4 s", 4.0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Started w;
        MainMenu::loading = true;  // the menu sets it before a box opening
        w.profile().openBox1(5);
        ASSERT_TRUE(w.pending("openItem"));
        const double sent = w.world.now();
        if (c.answerAt) {
            w.world.runFor(*c.answerAt);
            w.answer("openItem", c.body);
        }
        // The accepted box takes effect at once: boxes go from 2 to 1 and the fragments of car 5
        // from 5 to 6. Running on to 12 s passes the time-out, which would clear the busy flag if
        // it still fired after an accepted answer.
        if (c.applied) {
            EXPECT_EQ(Data::boxes1, 1);
            EXPECT_EQ(Data::carsFragments[5], 6);
            EXPECT_TRUE(MainMenu::touchableBox);
            w.world.runFor(sent + 12.0 - w.world.now());
            EXPECT_TRUE(MainMenu::loading) << "a box opening leaves the busy flag to the box tap";
            continue;
        }
        // The two steps stop at 9.99 s and 10.01 s, on either side of the limit. With a refusal at
        // 4 s the flag must still be set at the first stop; with the answer at 10.5 s the time-out
        // has already run, so the flag is expected to be clear there.
        w.world.runFor(sent + 9.99 - w.world.now());
        EXPECT_EQ(MainMenu::loading, !c.answerAt || *c.answerAt < 9.99) << "time-out handling ran too early";
        w.world.runFor(0.02);
        EXPECT_FALSE(MainMenu::loading) << "the time-out clears the busy flag";
        EXPECT_EQ(Data::boxes1, 2);
        EXPECT_EQ(Data::carsFragments[5], 5);
        EXPECT_FALSE(MainMenu::touchableBox);
    }
}

TEST(RequestUrl, EveryEndpointCarriesItsValuesPercentEncoded) {
    // The comma matters most: it also separates the values inside text=, so a raw one in the id
    // would shift every value after it.
    const std::string id = "id/with,odd&chars";
    const std::string enc = wire::percentEncode(id);
    // Pins the encoding to a literal, so the expected queries below do not rest on percentEncode
    // agreeing with itself.
    ASSERT_EQ(enc, "id%2Fwith%2Codd%26chars");
    struct Case {
        const char* endpoint;
        std::function<void(Data&)> send;
        std::string query;  // what follows the endpoint; empty = no "?" at all
    } cases[] = {
        {"openItem", [](Data& d) { d.openBox1(5); }, "?text=" + enc + ",box1,5"},
        {"openItem", [](Data& d) { d.openBox2(4); }, "?text=" + enc + ",box2,4"},
        {"openItem", [](Data& d) { d.openBagH(2); }, "?text=" + enc + ",bagH,2"},
        {"openItem", [](Data& d) { d.openBagB(1); }, "?text=" + enc + ",bagB,1"},
        // Look save: body 7, head 9 go out head first.
        {"saveCharacter", [](Data& d) { d.saveCharacter(7, 9); }, "?text=" + enc + ",Ana,f,9,7,no"},
        {"saveCharacter", [](Data& d) { d.saveCharacter(std::string("Bo b"), std::string("m")); },
         "?text=" + enc + ",Bo%20b,m,4,3,no"},
        {"buyItem", [](Data& d) { d.buyBox1Money(); }, "?text=" + enc + ",box1"},
        {"buyItem", [](Data& d) { d.buyBagMoney(); }, "?text=" + enc + ",bag"},
        {"saveCar", [](Data& d) { d.saveCars(5, 2000); }, "?text=" + enc + ",5,2000"},
        {"rate", [](Data& d) { d.addRate(); }, "?text=" + enc + ",1"},
        {"rate", [](Data& d) { d.rateGame(); }, "?text=" + enc + ",2"},
        {"purchaseCar", [](Data& d) { d.purchaseCars(3, 10); }, "?text=" + enc + ",3,10"},
        {"purchaseMoney", [](Data& d) { d.purchaseMoney(3); }, "?text=" + enc + ",3"},
        {"purchaseBox", [](Data& d) { d.purchaseBox(); }, "?text=" + enc + ",1"},
        {"purchaseBag", [](Data& d) { d.purchaseBag(); }, "?text=" + enc + ",1"},
        {"endSeason", [](Data& d) { d.endSeason(2); }, "?text=" + enc + ",2,no"},
        {"getNames", [](Data& d) { d.ReadNames(); }, ""},
        {"getTops", [](Data& d) { d.ReadTops(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint + c.query);
        ProfileWorld w;
        w.device.id = id;
        w.startReturningPlayer();
        // Start-up sends requests of its own, so the count is taken after it and the call must add
        // exactly one.
        const std::size_t before = w.http.requests().size();
        c.send(w.profile());
        w.world.runFor(0.25);  // the rating waits 0.2 s before sending
        ASSERT_EQ(w.http.requests().size(), before + 1);
        EXPECT_EQ(w.http.requests().back().url, std::string(kBase) + "/" + c.endpoint + c.query);
    }
}

// The space in the id must go out as %20, while the commas between values stay plain because they
// are the separators.
TEST(RequestUrl, StartUpRequestsCarryTheirValuesAndTheSeasonNone) {
    ProfileWorld w;
    w.device.id = "a b";
    w.startReturningPlayer();
    EXPECT_EQ(w.lastUrl("getSeason"), std::string(kBase) + "/getSeason");
    EXPECT_EQ(w.lastUrl("getPlayer"), std::string(kBase) + "/getPlayer?text=a%20b,3,no");
    EXPECT_EQ(w.lastUrl("getRivals"), std::string(kBase) + "/getRivals?text=r0,r1,r2,r3,r4,r5,r6");
}

// The total goes in as text, is held as a float and is written out again, so both directions run
// under the comma locale. A comma slipping into the output would turn 2.012345 into two values.
TEST(RequestUrl, FindRivalsWritesTheFloatWithAPointUnderADecimalCommaLocale) {
    const std::locale previous = std::locale::global(std::locale::classic());
    // The C locale and the C++ global locale are separate settings, and number code may follow
    // either, so both are switched. setlocale returns null when the system lacks this locale; the
    // test then still checks the URL, without the comma.
    const bool haveComma = std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    try {
        // The constructor throws runtime_error for a locale name the C++ library does not know,
        // which is no failure of the code under test.
        if (haveComma) std::locale::global(std::locale("de_DE.utf8"));
    } catch (const std::runtime_error&) {
    }
    ProfileWorld w;
    auto fields = playerFields();
    fields[2] = "2.012345";
    // "na" as the group makes start-up send findRivals, the request that carries the float from
    // field 2.
    fields[17] = "na";
    w.returningDevice();
    w.openMenu();
    ASSERT_TRUE(w.waitFor("getSeason"));
    w.answer("getSeason", seasonAnswer());
    w.answer("getPlayer", joinFields(fields));
    // The URL is copied while the comma locale is active, and both locales are put back before the
    // checks, so that a failed check cannot leave them changed for later tests.
    const std::string url = w.lastUrl("findRivals");
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);
    EXPECT_EQ(url, std::string(kBase) + "/findRivals?text=2.012345,test-device-1,no");
    // The 6 skips the length of "?text=". A decimal comma would give four parts here instead of
    // three.
    EXPECT_EQ(wire::split(url.substr(url.find("?text=") + 6), ',').size(), 3u);
}

}  // namespace
}  // namespace dh::testing
