// The deadheat-server program: flags, clean stop on SIGTERM, answered transactions that survive kill -9.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "server/http/httplib_ssl.h"
#include "server/support/answers.h"
#include "server/support/backend_test.h"
#include "server/support/server_process.h"
#include "wire/request_url.h"

namespace dh::server::testing {
namespace {

Response get(int port, const std::string& endpoint, const std::vector<std::string>& values) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    client.set_url_encode(false);
    const auto result = client.Get(wire::requestUrl("", endpoint, values).c_str());
    if (!result) return {};
    return {result->status, result->body};
}

class Program : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        if (ServerProcess::programPath().empty()) GTEST_SKIP() << "deadheat-server is not built next to the tests";
    }

    std::vector<std::string> args() {
        std::vector<std::string> a = {"--listen", "127.0.0.1:0", "--db", database().url(),
                                      "--tracks", database().folder() + "/no-tracks"};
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
    EXPECT_EQ(server.waitExit(), 0);
    EXPECT_NE(server.output().find("stopped"), std::string::npos) << server.output();
    const std::string log = server.errors();
    EXPECT_EQ(log.find("dev-program"), std::string::npos) << log;
    const std::size_t line = log.find(" getPlayer 200 ");
    ASSERT_NE(line, std::string::npos) << log;
    const std::string entry = log.substr(line, log.find('\n', line) - line);
    const std::size_t user = entry.find(" user=");
    ASSERT_NE(user, std::string::npos) << entry;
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
        money = bought.body;
        server.signal(SIGKILL);
        EXPECT_EQ(server.waitExit(), 128 + SIGKILL);
    }
    ServerProcess again(args(), database().folder());
    const int port = again.waitListening();
    ASSERT_GT(port, 0) << again.errors();
    const auto player = parts(get(port, "getPlayer", {"dev-durable", "3", "no"}).body, '/');
    ASSERT_EQ(player.size(), 19u);
    EXPECT_EQ(player[0], "old");
    EXPECT_EQ(player[14], money);
}

DH_BACKENDS(Program);

TEST(ProgramFlags, WrongFlagsEndWithAnErrorAndListenNowhere) {
    if (ServerProcess::programPath().empty()) GTEST_SKIP() << "deadheat-server is not built next to the tests";
    const std::string folder = makeTempFolder();
    const std::string db = "sqlite:" + folder + "/s.sqlite";
    const struct {
        std::vector<std::string> args;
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
        EXPECT_EQ(server.waitListening(), 0) << c.says;
        EXPECT_NE(server.waitExit(), 0) << c.says;
        EXPECT_NE(server.errors().find(c.says), std::string::npos) << server.errors();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dh::server::testing
