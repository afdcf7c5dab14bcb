// The server suites run once per storage backend: TEST_P(ServerTest, …) gets a fresh database and server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/support/test_database.h"
#include "server/support/test_server.h"

namespace dh::server::testing {

class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        if (!database_->available()) GTEST_SKIP() << database_->skipReason();
    }
    TestDatabase& database() { return *database_; }

private:
    std::unique_ptr<TestDatabase> database_;
};

// A backend test with a running server made in SetUp.
class ServerTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        server_ = std::make_unique<TestServer>(database());
    }
    void TearDown() override { server_.reset(); }
    TestServer& server() { return *server_; }

private:
    std::unique_ptr<TestServer> server_;
};

inline std::string backendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

#define DH_BACKENDS(suite) \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::Values(std::string(kSqlite), std::string(kPostgres)), backendName)

}  // namespace dh::server::testing
