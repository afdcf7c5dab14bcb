// HTTPS with a certificate made when the test runs.
#include <gtest/gtest.h>

#include "server/http/httplib_ssl.h"
#include "server/support/answers.h"
#include "server/support/test_certificate.h"
#include "server/support/test_server.h"

namespace dh::server::testing {
namespace {

// The order of the members matters: they are initialised from top to bottom, and the certificate
// is written into the folder that database_ makes. The PEM files go when that folder is removed.
class Tls : public ::testing::Test {
protected:
    TestDatabase database_{kSqlite};
    TestCertificate cert_ = makeTestCertificate(database_.folder());
};

TEST_F(Tls, ServesEveryRequestOverTlsAndNothingInPlainText) {
    TestServer server(database_, [&](GameServerConfig& c) {
        c.tlsCert = cert_.certFile;
        c.tlsKey = cert_.keyFile;
    });
    const Response season = server.get("getSeason");
    EXPECT_EQ(season.status, 200);
    EXPECT_EQ(parts(season.body, '/').size(), 5u);
    // The database is fresh, so this device is unknown and its first field is "new". The purchase
    // that follows uses the player created here.
    EXPECT_EQ(parts(server.get("getPlayer", {"dev-tls", "3", "no"}).body, '/').at(0), "new");
    EXPECT_EQ(server.get("buyItem", {"dev-tls", "bag"}).status, 409);  // 2000 coins: refused, over TLS too

    httplib::Client plain("127.0.0.1", server.port());
    plain.set_connection_timeout(5);
    plain.set_read_timeout(5);
    const auto plainAnswer = plain.Get("/getSeason");
    // Either outcome will do, a broken connection or an error status, as long as the season is not
    // served without TLS.
    EXPECT_TRUE(!plainAnswer || plainAnswer->status != 200);

    httplib::SSLClient untrusting("127.0.0.1", server.port());
    // This CA file does not exist, so the client has nothing to check the self-signed certificate
    // against.
    untrusting.set_ca_cert_path(database_.folder() + "/no-such-ca.pem");
    untrusting.enable_server_certificate_verification(true);
    untrusting.set_connection_timeout(5);
    EXPECT_FALSE(untrusting.Get("/getSeason")) << "a client that does not trust the certificate gets nothing";
}

TEST_F(Tls, AnUnusableCertificateStopsTheStart) {
    const struct {
        const char* what;
        std::string cert;
        std::string key;
    } cases[] = {
        {"missing certificate", database_.folder() + "/missing.pem", cert_.keyFile},
        {"key in place of the certificate", cert_.keyFile, cert_.keyFile},
        {"certificate without key", cert_.certFile, ""},
    };
    // Each case gets its own server. In the last one the certificate itself is good, so the empty
    // key path must make start throw rather than fall back to plain HTTP, and no case may leave a
    // server running.
    for (const auto& c : cases) {
        GameServerConfig config;
        config.port = 0;
        config.database = database_.url();
        config.tracksFolder = database_.folder();
        config.tlsCert = c.cert;
        config.tlsKey = c.key;
        GameServer server;
        EXPECT_THROW(server.start(config), std::runtime_error) << c.what;
        EXPECT_FALSE(server.running()) << c.what;
    }
}

}  // namespace
}  // namespace dh::server::testing
