/*
 * Gives a test a private place for its data and clears it away afterwards. The constructor makes a
 * temporary folder in every case, then either points the URL at an SQLite file inside it or takes
 * the PostgreSQL URL from the environment and picks a random schema name. It only chooses names:
 * neither the file nor the schema is created here.
 */
#include "server/support/test_database.h"

#include <pqxx/pqxx>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace dh::server::testing {

namespace {

std::string randomSuffix() {
    std::random_device device;
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int i = 0; i < 10; ++i) text += kDigits[device() % 36];
    return text;
}

}  // namespace

std::string makeTempFolder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("dh-server-test-" + std::to_string(::getpid()) + "-" + randomSuffix());
    std::filesystem::create_directories(folder);
    return folder.string();
}

TestDatabase::TestDatabase(const std::string& backend) : folder_(makeTempFolder()) {
    if (backend == kSqlite) {
        url_ = "sqlite:" + folder_ + "/server.sqlite";
        return;
    }
    const char* pg = std::getenv("DH_TEST_PG_URL");
    // Unset and empty count alike: url_ stays empty and available() turns false, so the caller
    // must ask before using the database.
    if (pg == nullptr || *pg == '\0') {
        skipReason_ = "DH_TEST_PG_URL is not set (scripts/test-postgres.sh start prints one; scripts/test.sh sets it)";
        return;
    }
    url_ = pg;
    schema_ = "t_" + randomSuffix();  // parallel tests never share tables
}

TestDatabase::~TestDatabase() {
    // Only the PostgreSQL path sets schema_, so SQLite and skipped tests never connect here.
    if (!schema_.empty()) {
        try {
            pqxx::connection connection(url_);
            pqxx::nontransaction drop(connection);
            drop.exec("DROP SCHEMA IF EXISTS \"" + schema_ + "\" CASCADE");
        } catch (const std::exception&) {
            // A leftover schema in a throwaway cluster harms nothing.
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace dh::server::testing
