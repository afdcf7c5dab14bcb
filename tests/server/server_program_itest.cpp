// The deadheat-server program: flags, clean stop on SIGTERM, answered transactions that survive kill -9.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "server/http/httplib_ssl.h"
#include "server/support/answers.h"
#include "server/support/backend_test.h"
#include "server/support/server_process.h"
#include "wire/request_url.h"

namespace dh::server::testing {
namespace {

// Uses a new client for each call, so no connection outlives a server that is stopped or killed. A
// request without any answer gives a default Response, which the caller's checks have to catch.
Response get(int port, const std::string& endpoint, const std::vector<std::string>& values) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    // Keeps httplib from encoding again what requestUrl has already written.
    client.set_url_encode(false);
    const auto result = client.Get(wire::requestUrl("", endpoint, values).c_str());
    if (!result) return {};
    return {result->status, result->body};
}

class Program : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip inside the base SetUp only leaves that function, so it has to be checked here
        // before going on.
        if (IsSkipped()) return;
        if (ServerProcess::programPath().empty()) GTEST_SKIP() << "deadheat-server is not built next to the tests";
    }

    // Port 0 lets the system choose, so the tests must ask waitListening for the real one. The
    // tracks folder is not created here, which the log check for missing track files relies on.
    // Every server of one test gets the same database, which is how a second one sees what the
    // first has stored.
    std::vector<std::string> args() {
        std::vector<std::string> a = {"--listen", "127.0.0.1:0", "--db", database().url(),
                                      "--tracks", database().folder() + "/no-tracks"};
        // Added only where the backend uses a schema, so that a program started here works on the
        // same tables as the test's own connection.
        if (!database().schema().empty()) a.insert(a.end(), {"--db-schema", database().schema()});
        return a;
    }
};

TEST_P(Program, StopsCleanlyOnSigtermAndLogsNoDeviceId) {
    ServerProcess server(args(), database().folder());
    const int port = server.waitListening();
    ASSERT_GT(port, 0) << server.output() << server.errors();
    EXPECT_EQ(parts(get(port, "getPlayer", {"dev-program", "3", "no"}).body, '/').at(0), "new");
    EXPECT_EQ(get(port, "buyItem", {"dev-program", "box1"}).status, 409);

    server.signal(SIGTERM);
    // Waiting for the exit comes before the output is examined, because the "stopped" line and the
    // last log entries are written on the way out.
    EXPECT_EQ(server.waitExit(), 0);
    EXPECT_NE(server.output().find("stopped"), std::string::npos) << server.output();
    const std::string log = server.errors();
    EXPECT_EQ(log.find("dev-program"), std::string::npos) << log;
    // The status is part of the search, so this finds the entry of a getPlayer that was answered
    // with 200.
    const std::size_t line = log.find(" getPlayer 200 ");
    ASSERT_NE(line, std::string::npos) << log;
    const std::string entry = log.substr(line, log.find('\n', line) - line);
    const std::size_t user = entry.find(" user=");
    ASSERT_NE(user, std::string::npos) << entry;
    // Skips the six characters of " user=" and takes everything up to the line end. The size check
    // below thus also requires the hash to be the last thing in the entry.
    const std::string hash = entry.substr(user + 6);
    EXPECT_EQ(hash.size(), 8u) << entry;
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << entry;
    EXPECT_NE(log.find(" buyItem 409 "), std::string::npos) << log;
    EXPECT_NE(log.find("why=not enough money"), std::string::npos) << log;
    EXPECT_NE(log.find("no usable track files"), std::string::npos) << log;
}

TEST_P(Program, AnAnsweredTransactionSurvivesKill9) {
    std::string money;
    {
        ServerProcess server(args(), database().folder());
        const int port = server.waitListening();
        ASSERT_GT(port, 0) << server.errors();
        get(port, "getPlayer", {"dev-durable", "3", "no"});
        const Response bought = get(port, "purchaseMoney", {"dev-durable", "4"});
        ASSERT_EQ(bought.status, 200);
        // The answer to purchaseMoney is the new balance, so it can be compared as text with the
        // money field after the restart.
        money = bought.body;
        // Sent as soon as the answer has arrived, with no time for a later write: the purchase has
        // to be durable before it is answered.
        server.signal(SIGKILL);
        // A death by signal is reported as 128 plus the signal number, so 137 for SIGKILL. It also
        // shows that the program did not end by itself first.
        EXPECT_EQ(server.waitExit(), 128 + SIGKILL);
    }
    ServerProcess again(args(), database().folder());
    const int port = again.waitListening();
    ASSERT_GT(port, 0) << again.errors();
    const auto player = parts(get(port, "getPlayer", {"dev-durable", "3", "no"}).body, '/');
    ASSERT_EQ(player.size(), 19u);
    // "old" means that the player was found in the database; a lost one would have been created
    // again as "new".
    EXPECT_EQ(player[0], "old");
    EXPECT_EQ(player[14], money);
}

// Eight clients each buying coin packs for their own player as fast as answers come, until `stop` is set and
// the server no longer answers. Counts the answered purchases per player.
class Buyers {
public:
    explicit Buyers(int port) : answered_(kPlayers) {
        // The players are made before any thread starts, so the threads do nothing but buy and a
        // count is purely a number of purchases.
        for (int i = 0; i < kPlayers; ++i) get(port, "getPlayer", {device(i), "3", "no"});
        for (int i = 0; i < kPlayers; ++i) {
            threads_.emplace_back([this, port, i] {
                httplib::Client client("127.0.0.1", port);  // kept alive between purchases
                client.set_connection_timeout(2);
                client.set_read_timeout(10);
                client.set_url_encode(false);
                int failures = 0;
                // Failures count only after stop_ is set and must come three in a row, as an
                // answered purchase resets them. Before that a failed request is simply tried
                // again. A thread can therefore end only when the server no longer answers.
                while (failures < 3) {
                    const auto r = client.Get(wire::requestUrl("", "purchaseMoney", {device(i), "1"}).c_str());
                    if (r && r->status == 200) {
                        // Counted only when a 200 has arrived. Each thread writes just its own
                        // element of a vector that never changes size, so no lock is needed.
                        ++answered_[static_cast<std::size_t>(i)];
                        failures = 0;
                    } else if (stop_) {
                        ++failures;
                    }
                }
            });
        }
    }
    ~Buyers() { finish(); }

    // Call it only once the server is down, or the joins would wait for as long as purchases
    // succeed. Clearing the threads makes a second call harmless, which the destructor needs after
    // an explicit finish.
    void finish() {
        stop_ = true;
        for (auto& t : threads_) t.join();
        threads_.clear();
    }
    static std::string device(int i) { return "dev-buyer-" + std::to_string(i); }
    // Plain reads of what the threads write, so valid only after finish has joined them.
    int answered(int i) const { return answered_[static_cast<std::size_t>(i)]; }
    int total() const {
        int n = 0;
        for (int i = 0; i < kPlayers; ++i) n += answered(i);
        return n;
    }
    static constexpr int kPlayers = 8;

private:
    std::vector<int> answered_;
    // Set by the test's thread while the buyers read it, hence atomic.
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

constexpr int kStartMoney = 2000;
constexpr int kPack1 = 5000;

TEST_P(Program, ADrainOnSigtermUnderLoadAnswersEveryRequestItTook) {
    std::vector<int> answered;
    {
        auto unpaced = args();
        unpaced.push_back("--no-rate-limit");  // the buyers buy far faster than a player could
        ServerProcess server(unpaced, database().folder());
        const int port = server.waitListening();
        ASSERT_GT(port, 0) << server.errors();
        Buyers buyers(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // load, in wall time: the server's own clock
        server.signal(SIGTERM);
        // The buyers go on sending during the drain, so the server has to finish under load. They
        // are told to stop only after it has exited.
        EXPECT_EQ(server.waitExit(), 0) << server.errors();
        buyers.finish();
        EXPECT_GT(buyers.total(), 0);
        for (int i = 0; i < Buyers::kPlayers; ++i) answered.push_back(buyers.answered(i));
    }
    ServerProcess again(args(), database().folder());
    const int port = again.waitListening();
    ASSERT_GT(port, 0) << again.errors();
    for (int i = 0; i < Buyers::kPlayers; ++i) {
        const auto player = parts(get(port, "getPlayer", {Buyers::device(i), "3", "no"}).body, '/');
        ASSERT_EQ(player.size(), 19u);
        // Every purchase the server applied was answered, and every answer was applied.
        EXPECT_EQ(player[14], std::to_string(kStartMoney + kPack1 * answered[static_cast<std::size_t>(i)])) << i;
    }
}

TEST_P(Program, GroupCommitsUnderKill9KeepEveryAnsweredWriteAndNothingHalfDone) {
    std::vector<int> answered;
    {
        auto unpaced = args();
        unpaced.push_back("--no-rate-limit");  // the buyers buy far faster than a player could
        ServerProcess server(unpaced, database().folder());
        const int port = server.waitListening();
        ASSERT_GT(port, 0) << server.errors();
        Buyers buyers(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server.signal(SIGKILL);
        EXPECT_EQ(server.waitExit(), 128 + SIGKILL);
        buyers.finish();
        EXPECT_GT(buyers.total(), 0);
        for (int i = 0; i < Buyers::kPlayers; ++i) answered.push_back(buyers.answered(i));
    }
    ServerProcess again(args(), database().folder());
    const int port = again.waitListening();
    ASSERT_GT(port, 0) << again.errors();
    for (int i = 0; i < Buyers::kPlayers; ++i) {
        const auto player = parts(get(port, "getPlayer", {Buyers::device(i), "3", "no"}).body, '/');
        ASSERT_EQ(player.size(), 19u);
        // A balance of 17,000 means three packs. The division drops any remainder, so the next
        // line checks separately that there is none.
        const int bought = (std::stoi(player[14]) - kStartMoney) / kPack1;
        EXPECT_EQ((std::stoi(player[14]) - kStartMoney) % kPack1, 0) << player[14];
        // The purchase in flight at the kill may have been committed without its answer reaching the client.
        EXPECT_GE(bought, answered[static_cast<std::size_t>(i)]) << i;
        // One is the most that can be open: each client waits for its answer before it sends the
        // next purchase.
        EXPECT_LE(bought, answered[static_cast<std::size_t>(i)] + 1) << i;
    }
    // No purchase is in the balance without its ledger rows, nor the other way round.
    auto check = args();
    // With this flag the program checks and exits instead of serving, so the test waits for its
    // exit code and not for a port.
    check.push_back("--check-ledger");
    ServerProcess ledger(check, database().folder());
    EXPECT_EQ(ledger.waitExit(), 0) << ledger.output() << ledger.errors();
    // The space before the 0 keeps a count such as 10 from matching.
    EXPECT_NE(ledger.output().find(" 0 mismatches"), std::string::npos) << ledger.output();
}

TEST_P(Program, TheLedgerCheckFindsABalanceChangedBehindItsBack) {
    {
        ServerProcess server(args(), database().folder());
        const int port = server.waitListening();
        ASSERT_GT(port, 0) << server.errors();
        get(port, "getPlayer", {"dev-ledger", "3", "no"});
        // Brings boxes1 from 1 to 2 and leaves the money at 2000, which are the sums the ledger is
        // expected to show below.
        ASSERT_EQ(get(port, "purchaseBox", {"dev-ledger", "1"}).status, 200);
        server.signal(SIGTERM);
        EXPECT_EQ(server.waitExit(), 0);
    }
    auto check = args();
    check.push_back("--check-ledger");
    {
        ServerProcess clean(check, database().folder());
        EXPECT_EQ(clean.waitExit(), 0) << clean.output() << clean.errors();
        EXPECT_NE(clean.output().find("1 players"), std::string::npos) << clean.output();
    }
    // Changes the players table directly and writes no ledger rows. The server has been stopped by
    // then, and the statement needs no condition because the database holds one player.
    openDatabase(database().url(), database().schema())->transact(TxMode::Write, [](SqlSession& s) {
        s.execute("UPDATE players SET money = money + 500, boxes1 = 0", {});
    });
    ServerProcess tampered(check, database().folder());
    // Mismatches give exit code 1, so a caller can tell them from a matching ledger without
    // reading the output. Each changed column is reported by itself, which makes two for this one
    // player.
    EXPECT_EQ(tampered.waitExit(), 1);
    EXPECT_NE(tampered.output().find("money: holds 2500, ledger sums to 2000"), std::string::npos) << tampered.output();
    EXPECT_NE(tampered.output().find("boxes1: holds 0, ledger sums to 2"), std::string::npos) << tampered.output();
    EXPECT_NE(tampered.output().find("2 mismatches"), std::string::npos) << tampered.output();
}

DH_BACKENDS(Program);

TEST(ProgramFlags, WrongFlagsEndWithAnErrorAndListenNowhere) {
    if (ServerProcess::programPath().empty()) GTEST_SKIP() << "deadheat-server is not built next to the tests";
    const std::string folder = makeTempFolder();
    // A usable database, so that the cases passing it can fail only through the flag they are
    // about.
    const std::string db = "sqlite:" + folder + "/s.sqlite";
    const struct {
        std::vector<std::string> args;
        // Text that must appear in the error output, so that the program fails for the reason
        // meant and not for another.
        const char* says;
    } cases[] = {
        {{"--listen", "nonsense", "--db", db}, "--listen"},
        {{"--listen", "127.0.0.1:0", "--db", "mysql://x"}, "sqlite: or postgresql://"},
        {{"--listen", "127.0.0.1:0", "--db", db, "--purchases", "free"}, "--purchases"},
        {{"--listen", "127.0.0.1:0", "--db", db, "--config", folder + "/missing.json"}, "missing.json"},
        {{"--listen", "127.0.0.1:0", "--db", db, "--tls-cert", folder + "/none.pem", "--tls-key", folder + "/none.pem"}, "TLS"},
    };
    for (const auto& c : cases) {
        ServerProcess server(c.args, folder);
        // Returns 0 when the program ends without ever listening, which also shows that no port
        // was opened before the flags were found wrong.
        EXPECT_EQ(server.waitListening(), 0) << c.says;
        EXPECT_NE(server.waitExit(), 0) << c.says;
        EXPECT_NE(server.errors().find(c.says), std::string::npos) << server.errors();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dh::server::testing
