// The server's request handling in-process, below the transport, on a scratch SQLite store. An
// input is a session of requests, one a line: "endpoint" or "endpoint?text" with the text as the
// game sends it (percent-coded values joined by ","), or "+N" to move the clock N seconds on; the
// word NOW in a line stands for the clock's time a minute ago, in milliseconds (a race's start).
// After every request: no 5xx, no exception, no device id in an answer, and the record of every
// player created in the session holds no negative count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_scratch.h"
#include "server/game/game_config.h"
#include "server/http/game_endpoints.h"
#include "server/store/database.h"
#include "server/store/track_par_times.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"
#include "wire/request_url.h"

using namespace dh;
using namespace dh::server;

namespace {

constexpr std::int64_t kStartMs = 1'736'121'600'000 + 20 * std::int64_t{86'400'000};  // day 20 of season 1
constexpr std::size_t kMaxLines = 64;
constexpr std::size_t kWatchedPlayers = 4;

// A device id that no name (letters and digits) and no alias (hex digits) can equal.
bool isDistinctiveId(std::string_view id) { return id.find_first_of("-_:") != std::string_view::npos; }

void checkNoDeviceId(const std::string& body, const std::set<std::string>& devices) {
    for (const std::string_view record : wire::split(body, '|'))
        for (const std::string_view field : wire::split(record, '/'))
            for (const std::string_view element : wire::split(field, ','))
                FUZZ_CHECK(!devices.count(std::string(element)));
}

void checkRecord(GameEndpoints& server, const std::string& device) {
    const Reply reply = server.handle("getPlayer", std::vector<std::string>{device, "1", "no"});
    FUZZ_CHECK(reply.status == 200);
    const std::vector<std::string_view> f = wire::split(reply.body, '/');
    FUZZ_CHECK(f.size() == 19);
    for (const std::size_t count : {3u, 7u, 8u, 14u}) {  // bags, boxes1, boxes2, money
        const auto value = wire::parseInt(f[count]);
        FUZZ_CHECK(value && *value >= 0);
    }
    for (const std::size_t list : {4u, 5u, 9u, 10u, 13u}) {  // board, bodies, cars, fragments, heads
        const auto values = wire::parseIntList(f[list]);
        FUZZ_CHECK(values.has_value());
        for (const int v : *values) FUZZ_CHECK(v >= 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TrackParTimes tracks = TrackParTimes::load(DH_SOURCE_DIR "/assets/tracks", 90);
    static std::uint64_t run = 0;
    static const bool verbose = std::getenv("DH_FUZZ_VERBOSE") != nullptr;  // prints every reply
    // Each session starts from a copy of one freshly migrated store: as empty, and far quicker than migrating.
    static const std::filesystem::path migrated = [] {
        const std::filesystem::path f = fuzzScratchFolder() / "migrated.db";
        openDatabase("sqlite:" + f.string());
        return f;
    }();
    const std::filesystem::path file = fuzzScratchFolder() / ("store-" + std::to_string(++run) + ".db");
    std::filesystem::copy_file(migrated, file);

    std::int64_t now = kStartMs;
    std::uint64_t bits = 0x9e3779b97f4a7c15ull;
    {
        std::unique_ptr<Database> database = openDatabase("sqlite:" + file.string());
        GameEndpoints server(*database, GameConfig{}, tracks, [&now] { return now; },
                             [&bits] { return bits = bits * 6364136223846793005ull + 1442695040888963407ull; });
        std::set<std::string> devices;  // players created in this session

        const std::string_view input(reinterpret_cast<const char*>(data), size);
        std::size_t lines = 0;
        for (std::string_view line : wire::split(input, '\n')) {
            if (++lines > kMaxLines) break;
            now += 1000;
            if (!line.empty() && line[0] == '+') {
                if (const auto seconds = wire::parseInt(line.substr(1)); seconds && *seconds >= 0) now += *seconds * 1000ll;
                continue;
            }
            std::string text(line);
            for (std::size_t at; (at = text.find("NOW")) != std::string::npos;)
                text.replace(at, 3, wire::formatInt(now - 60'000));
            const std::size_t q = text.find('?');
            const std::string endpoint = text.substr(0, q);
            std::optional<std::vector<std::string>> values;
            if (q != std::string::npos) {
                values = wire::requestValues(std::string_view(text).substr(q + 1));
                if (!values) continue;  // the transport refuses a malformed escape itself
            }
            const Reply reply = server.handle(endpoint, values);
            if (verbose) std::fprintf(stderr, "%s -> %d %s\n", text.c_str(), reply.status, reply.body.c_str());
            FUZZ_CHECK(reply.status < 500);
            FUZZ_CHECK(reply.status == 200 || !reply.body.empty());
            checkNoDeviceId(reply.body, devices);

            if (endpoint == "getPlayer" && reply.status == 200 && values && !values->empty() &&
                isDistinctiveId((*values)[0]) && devices.size() < kWatchedPlayers)
                devices.insert((*values)[0]);
            for (const std::string& device : devices) checkRecord(server, device);
        }
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix);
    return 0;
}
