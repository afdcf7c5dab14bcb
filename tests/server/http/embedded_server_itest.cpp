// The server as the game starts it: in-process, SQLite, loopback, a port of the system's choosing.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/http/embedded_server.h"
#include "server/http/httplib_ssl.h"
#include "server/support/answers.h"
#include "server/support/test_database.h"

namespace dh::server::testing {
namespace {

std::string getPlayerAnswer(const std::string& baseUrl, const std::string& device) {
    httplib::Client client(baseUrl);
    client.set_connection_timeout(5);
    client.set_url_encode(false);  // the "," between values stay literal, as the game sends them
    const auto result = client.Get(("/getPlayer?text=" + device + ",3,no").c_str());
    if (!result) return "no answer: " + httplib::to_string(result.error());
    return result->status == 200 ? result->body : "status " + std::to_string(result->status) + ": " + result->body;
}

TEST(EmbeddedServer, StartsOnAFreeLoopbackPortAndKeepsItsFileAcrossRestarts) {
    const std::string folder = makeTempFolder();
    EmbeddedServer::Options options;
    options.sqlitePath = folder + "/data/server.sqlite";  // the folder is made on start
    options.tracksFolder = folder + "/tracks";
    std::vector<std::string> log;
    options.log = [&log](const std::string& line) { log.push_back(line); };

    EmbeddedServer server;
    EXPECT_EQ(server.baseUrl(), "");
    const int port = server.start(options);
    ASSERT_GT(port, 0);
    EXPECT_TRUE(server.running());
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(parts(getPlayerAnswer(server.baseUrl(), "dev-emb"), '/').at(0), "new");

    EmbeddedServer second;  // a second game on the same machine gets its own port
    EmbeddedServer::Options other = options;
    other.sqlitePath = folder + "/other.sqlite";
    EXPECT_NE(second.start(other), port);

    EmbeddedServer clash;
    other.port = port;
    EXPECT_THROW(clash.start(other), std::runtime_error);

    server.stop();
    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_EQ(server.baseUrl(), "");
    server.start(options);
    EXPECT_EQ(parts(getPlayerAnswer(server.baseUrl(), "dev-emb"), '/').at(0), "old");
    server.stop();
    EXPECT_FALSE(log.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dh::server::testing
