// A fresh, empty database for one test: an SQLite file in a temporary folder, or a PostgreSQL schema of its
// own on DH_TEST_PG_URL. Removed again when the test ends.
#pragma once

#include <string>

namespace dh::server::testing {

inline constexpr const char* kSqlite = "sqlite";
inline constexpr const char* kPostgres = "postgres";

class TestDatabase {
public:
    explicit TestDatabase(const std::string& backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool available() const { return skipReason_.empty(); }
    const std::string& skipReason() const { return skipReason_; }
    const std::string& url() const { return url_; }
    const std::string& schema() const { return schema_; }
    const std::string& folder() const { return folder_; }  // a temporary folder the test may use too

private:
    std::string url_;
    std::string schema_;
    std::string folder_;
    std::string skipReason_;
};

// A unique temporary folder, removed by the caller.
std::string makeTempFolder();

}  // namespace dh::server::testing
