#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/support/run_program.h"

namespace dh {
namespace {

namespace fs = std::filesystem;

// The program speaks plain http to its own server itself; a server named by https goes through
// the curl client, loaded for it (here nothing listens: curl's own refusal is what is logged).
TEST(ProgramNetwork, AnHttpsServerIsAskedThroughTheCurlClient) {
    const fs::path home = fs::temp_directory_path() / ("deadheat-network-etest-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const ProgramRun run = runDeadheat({"--headless", "--server", "https://127.0.0.1:1", "--at", "2"}, home);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string said = run.out + run.err;
    EXPECT_NE(said.find("http: GET /getSeason failed: Couldn't connect"), std::string::npos) << said;
    EXPECT_EQ(said.find("no https client"), std::string::npos) << said;
    fs::remove_all(home);
}

}  // namespace
}  // namespace dh
