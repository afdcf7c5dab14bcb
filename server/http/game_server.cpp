#include "server/http/game_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "server/http/access_log.h"
#include "server/http/game_endpoints.h"
#include "server/http/loop_reads.h"
#include "server/http/request_checks.h"
#include "server/http/server_metrics.h"
#include "server/store/read_replay.h"
#include "wire/request_url.h"

namespace dh::server {

namespace {

std::int64_t systemMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

RandomSource systemRandom() {
    auto device = std::make_shared<std::random_device>();
    auto mutex = std::make_shared<std::mutex>();
    return [device, mutex]() -> std::uint64_t {
        std::lock_guard lock(*mutex);
        return (std::uint64_t((*device)()) << 32) ^ std::uint64_t((*device)());
    };
}

// A caller's source, one draw at a time across the request threads.
RandomSource lockedRandom(std::function<std::uint64_t()> source) {
    auto mutex = std::make_shared<std::mutex>();
    return [source = std::move(source), mutex]() -> std::uint64_t {
        std::lock_guard lock(*mutex);
        return source();
    };
}

// The still-encoded value of the only parameter `text`: nothing when there is no query, an error (nullopt
// inside) when the query holds anything else.
struct QueryText {
    bool wellFormed = true;
    std::optional<std::string_view> raw;
};

QueryText queryText(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos || question + 1 == target.size()) return {};
    const std::string_view query = target.substr(question + 1);
    if (query.rfind("text=", 0) != 0 || query.find('&') != std::string_view::npos ||
        query.find('#') != std::string_view::npos) {
        return {false, std::nullopt};
    }
    return {true, query.substr(5)};
}

// A read answered on an event loop runs again for each statement's result: it must draw the same numbers
// each time (ReadReplay).
RandomSource replayable(RandomSource source) {
    return [source = std::move(source)]() -> std::uint64_t {
        if (ReadReplay* replay = ReadReplay::current()) return replay->draw(source);
        return source();
    };
}

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string defaultDatabaseUrl() {
    std::string folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {  // relative ones are ignored
        folder = std::string(data) + "/deadheat";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::string(home) + "/.local/share/deadheat";
    }
    return "sqlite:" + (folder.empty() ? std::string("deadheat-server.sqlite") : folder + "/server.sqlite");
}

std::string defaultTracksFolder() { return std::string(DH_SOURCE_DIR) + "/assets/tracks"; }

struct GameServer::Impl {
    std::unique_ptr<Database> database;
    std::unique_ptr<GameEndpoints> endpoints;
    std::unique_ptr<ServerMetrics> metrics;
    std::unique_ptr<RateLimiter> devicePace;
    std::unique_ptr<RateLimiter> addressPace;
    std::vector<std::string> trustedProxies;
    std::function<void(const std::string&)> accessLog;
    std::mutex logMutex;  // the sink sees one line at a time
    std::unique_ptr<HttpTransport> http;
    int port = 0;
    std::vector<std::string> notes;

    bool quickReads = false;  // reads never wait on the network: answered on the I/O threads
    // Reads on the I/O threads through connections of their own (PostgreSQL), each loop's made on its first
    // read; declared after `http`: gone before its loops.
    bool loopReads = false;
    std::mutex loopReadsMutex;
    std::vector<std::unique_ptr<LoopReads>> allLoopReads;
    LoopReads* readsOfThisLoop();

    // A request on its way: what its answer needs, whichever thread gives it.
    struct Pending {
        std::string target;
        std::string client;
        std::optional<std::vector<std::string>> values;
        std::chrono::steady_clock::time_point started;
        HttpAnswer answer;
        Reply reply;
        ReadReplay replay;  // a read on the loop
        std::string_view endpoint() const {
            const std::string_view t = target;
            return t.substr(1, t.find('?') - 1);
        }
    };
    // Runs the read as far as its results are in; returns its reply once it has one without waiting on the
    // first step (`later` set), hands it to `answer` otherwise.
    std::optional<HttpReply> stepRead(const std::shared_ptr<Pending>& pending, LoopReads& reads, HttpAnswer* later);
    // Paces the transaction and queues it on the storage's writer, which answers after its commit.
    void toWriter(const std::shared_ptr<Pending>& pending);

    std::optional<HttpReply> serve(const HttpRequest& request, HttpAnswer* later);
    // The request's decoded values (nothing without a query), or the 400 that refuses it.
    static Outcome<std::optional<std::vector<std::string>>> valuesOf(const QueryText& query);
    // The 429 of a transaction past its pacing, or nothing.
    std::optional<Reply> pace(std::string_view endpoint, const std::optional<std::vector<std::string>>& values,
                              const std::string& client);
    // Counts the answer, writes its log line and hands it to the transport.
    HttpReply finish(Reply reply, std::string_view target, const std::string& client,
                     std::chrono::steady_clock::time_point started);
};

Outcome<std::optional<std::vector<std::string>>> GameServer::Impl::valuesOf(const QueryText& query) {
    if (!query.wellFormed) return badRequest("the only parameter is text");
    std::optional<std::vector<std::string>> values;
    if (query.raw) {
        values = wire::requestValues(*query.raw);
        if (!values) return badRequest("malformed percent-escape");
    }
    return values;
}

std::optional<Reply> GameServer::Impl::pace(std::string_view endpoint,
                                            const std::optional<std::vector<std::string>>& values,
                                            const std::string& client) {
    if (!GameEndpoints::changesRecords(endpoint)) return std::nullopt;
    const std::int64_t now = steadyMs();
    const int device = GameEndpoints::deviceIdPosition(endpoint);
    // The address first: a flood of made-up device ids from one place spends that place's bucket.
    if (!addressPace->allow(client, now)) return Reply{429, "too many requests from this address"};
    if (values && device >= 0 && static_cast<std::size_t>(device) < values->size() &&
        !devicePace->allow((*values)[static_cast<std::size_t>(device)], now)) {
        return Reply{429, "too many requests for this player"};
    }
    return std::nullopt;
}

std::optional<HttpReply> GameServer::Impl::serve(const HttpRequest& request, HttpAnswer* later) {
    const auto started = std::chrono::steady_clock::now();
    const std::string_view target = request.target;
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/health") {
        // A draining server asks its balancer for no new requests; the ones it has still get answers.
        if (http && http->draining()) return HttpReply{503, "draining"};
        return HttpReply{200, "ok"};
    }
    if (path == "/metrics") return HttpReply{200, metrics->render(), "text/plain; version=0.0.4; charset=utf-8"};

    const std::string_view endpoint = path.substr(path.empty() ? 0 : 1);
    const bool viaProxy = !request.realIp.empty() &&
                          std::find(trustedProxies.begin(), trustedProxies.end(), request.remoteAddress) !=
                              trustedProxies.end();
    const std::string& client = viaProxy ? request.realIp : request.remoteAddress;
    const auto& names = GameEndpoints::endpointNames();
    if (std::find(names.begin(), names.end(), endpoint) == names.end()) {
        return finish({404, "no such endpoint"}, target, client, started);
    }
    auto values = valuesOf(queryText(target));
    if (!values) return finish(deny(values.denied()), target, client, started);

    if (!later) {  // a worker: whatever it takes
        if (auto refused = pace(endpoint, values.value(), client)) return finish(std::move(*refused), target, client, started);
        return finish(endpoints->handle(endpoint, values.value()), target, client, started);
    }
    if (quickReads) {
        if (auto quick = endpoints->answerWithoutWriting(endpoint, values.value())) {
            return finish(std::move(*quick), target, client, started);
        }
    }
    auto pending = std::make_shared<Pending>();
    pending->target = request.target;
    pending->client = client;
    pending->values = std::move(values.value());
    pending->started = started;
    if (loopReads && (endpoint == "getPlayer" || !GameEndpoints::changesRecords(endpoint))) {
        if (LoopReads* reads = readsOfThisLoop()) return stepRead(pending, *reads, later);
    }
    // A transaction runs whole on the storage's writer, which answers after its commit; so does a read that
    // has no loop connection now (a read there runs in the writer's batch).
    if (!GameEndpoints::changesRecords(endpoint) && !loopReads) return std::nullopt;  // a worker
    pending->answer = std::move(*later);
    toWriter(pending);
    return std::nullopt;
}

LoopReads* GameServer::Impl::readsOfThisLoop() {
    struct Mine {
        const Impl* owner = nullptr;
        LoopReads* reads = nullptr;
    };
    thread_local Mine mine;  // an I/O thread serves one transport for all its life
    if (mine.owner == this) return mine.reads;
    boost::asio::io_context* loop = HttpTransport::currentLoop();
    if (!loop) return nullptr;
    auto reads = std::make_unique<LoopReads>(*loop, [&database = *database] { return database.openAsyncReads(); });
    mine = {this, reads.get()};
    std::lock_guard lock(loopReadsMutex);
    allLoopReads.push_back(std::move(reads));
    return mine.reads;
}

std::optional<HttpReply> GameServer::Impl::stepRead(const std::shared_ptr<Pending>& pending, LoopReads& reads,
                                                    HttpAnswer* later) {
    std::optional<Reply> reply;
    ReadReplay& replay = pending->replay;
    try {
        ReadReplay::Scope scope(replay);
        reply = endpoints->answerWithoutWriting(pending->endpoint(), pending->values);
    } catch (...) {
        // A stopped run went on with statements that answered nothing: whatever it met there is not the request's.
        if (!replay.stopped()) throw;
    }
    if (replay.stopped()) reply.reset();
    // No reply from a complete run: getPlayer of a new player, the first read of a season.
    const bool needsWriter = replay.stopped() ? replay.needsWriter() : !reply;
    if (reply) {
        HttpReply answer = finish(std::move(*reply), pending->target, pending->client, pending->started);
        if (later) return answer;
        pending->answer(std::move(answer));
        return std::nullopt;
    }
    if (later) pending->answer = std::move(*later);
    // A read whose statements keep changing from run to run (none does) would never end here.
    constexpr int kMostRuns = 64;
    if (!needsWriter && replay.runs() < kMostRuns) {
        const ReadReplay::Statement& statement = replay.waitingFor();
        const bool sent = reads.query(statement.sql, statement.params, [this, pending, &reads](AsyncReads::Result result) {
            // A lost connection: the request runs again on the writer's, which has its own.
            if (result.status == AsyncReads::Result::Status::Lost) return toWriter(pending);
            pending->replay.answer(std::move(result));
            stepRead(pending, reads, nullptr);
        });
        if (sent) return std::nullopt;
    }
    toWriter(pending);
    return std::nullopt;
}

void GameServer::Impl::toWriter(const std::shared_ptr<Pending>& pending) {
    const std::string_view endpoint = pending->endpoint();
    if (auto refused = pace(endpoint, pending->values, pending->client)) {
        return pending->answer(finish(std::move(*refused), pending->target, pending->client, pending->started));
    }
    const int device = GameEndpoints::deviceIdPosition(endpoint);
    std::string_view key;
    if (pending->values && device >= 0 && static_cast<std::size_t>(device) < pending->values->size()) {
        key = (*pending->values)[static_cast<std::size_t>(device)];
    }
    try {
        database->inNextBatch(key, [this, pending] { pending->reply = endpoints->handle(pending->endpoint(), pending->values); },
                              [this, pending](bool committed) {
                                  if (!committed) pending->reply = {503, "storage unavailable"};
                                  pending->answer(finish(std::move(pending->reply), pending->target, pending->client,
                                                         pending->started));
                              });
    } catch (const StoreError&) {
        pending->answer(finish({503, "storage unavailable"}, pending->target, pending->client, pending->started));
    }
}

HttpReply GameServer::Impl::finish(Reply reply, std::string_view target, const std::string& client,
                                   std::chrono::steady_clock::time_point started) {
    const std::string_view path = target.substr(0, target.find('?'));
    const std::string_view endpoint = path.substr(path.empty() ? 0 : 1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const std::string_view shown = endpoint.size() > 40 ? endpoint.substr(0, 40) : endpoint;
    metrics->count(shown, reply.status, ms);
    if (accessLog) {
        const QueryText query = queryText(target);
        AccessLogEntry entry;
        entry.remoteAddress = client;
        entry.endpoint = shown;
        entry.rawText = query.raw.value_or(std::string_view{});
        entry.deviceIdPosition = query.raw ? GameEndpoints::deviceIdPosition(endpoint) : -1;
        entry.status = reply.status;
        entry.answerBytes = reply.body.size();
        entry.milliseconds = ms;
        if (reply.status != 200) entry.reason = reply.body;
        const std::string line = accessLogLine(entry);
        std::lock_guard lock(logMutex);
        accessLog(line);
    }
    return HttpReply{reply.status, std::move(reply.body)};
}

GameServer::GameServer() = default;

GameServer::~GameServer() { stop(); }

bool GameServer::running() const { return impl_ && impl_->http && impl_->http->running(); }

int GameServer::port() const { return impl_ ? impl_->port : 0; }

const std::vector<std::string>& GameServer::notes() const {
    static const std::vector<std::string> none;
    return impl_ ? impl_->notes : none;
}

int GameServer::start(const GameServerConfig& config) {
    if (impl_) throw std::runtime_error("game server already started");
    auto impl = std::make_unique<Impl>();
    try {
        // Each writer waits for its round trips and commits in turn; more of them keep more in flight, as many
        // as the I/O threads feed: eight for four I/O threads served the game mix faster than four writers,
        // while processes of one I/O thread each did worse with eight than with four. Where PostgreSQL shares the
        // server's cores, fewer writers (larger batches, fewer commits) may do better: the setting says.
        const int writers = config.databaseWriters > 0 ? config.databaseWriters : std::max(4, 2 * config.http.ioThreads);
        impl->database = openDatabase(config.database.empty() ? defaultDatabaseUrl() : config.database,
                                      config.databaseSchema, writers);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("storage: ") + e.what());
    }
    TrackParTimes tracks =
        TrackParTimes::load(config.tracksFolder.empty() ? defaultTracksFolder() : config.tracksFolder,
                            config.game.defaultParSeconds);
    for (const std::string& problem : tracks.problems()) impl->notes.push_back("track file " + problem);
    if (tracks.withFiles().empty()) {
        impl->notes.push_back("no usable track files: seasons use the default par time for every track");
    }
    Clock clock = config.clock ? config.clock : Clock(systemMs);
    impl->endpoints =
        std::make_unique<GameEndpoints>(*impl->database, config.game, std::move(tracks), clock,
                                       replayable(config.random ? lockedRandom(config.random) : systemRandom()));
    impl->devicePace = std::make_unique<RateLimiter>(config.devicePace);
    impl->addressPace = std::make_unique<RateLimiter>(config.addressPace);
    impl->trustedProxies = config.trustedProxies;
    impl->accessLog = config.accessLog;
    impl->quickReads = impl->database->dialect() == SqlDialect::Sqlite;  // a local file
    impl->loopReads = !impl->quickReads;

    Impl& self = *impl;
    impl->http = std::make_unique<HttpTransport>(config.http, [&self](const HttpRequest& r, HttpAnswer* later) { return self.serve(r, later); });
    impl->metrics = std::make_unique<ServerMetrics>(GameEndpoints::endpointNames());
    const TransportCounts& counts = impl->http->counts();
    Database& database = *impl->database;
    const auto counter = [](const std::atomic<std::int64_t>& n) {
        return [&n] { return static_cast<double>(n.load()); };
    };
    impl->metrics->add({"deadheat_connections_open", "Client connections open now.", "gauge", counter(counts.open)});
    impl->metrics->add({"deadheat_requests_in_flight", "Requests handed to the endpoints, not yet answered.", "gauge",
                        counter(counts.inFlight)});
    impl->metrics->add({"deadheat_connections_idle_closed_total", "Kept-alive connections closed for idleness.",
                        "counter", counter(counts.idleClosed)});
    impl->metrics->add({"deadheat_connections_slow_dropped_total",
                        "Connections dropped: a request head or an answer not through in time.", "counter",
                        counter(counts.slowDropped)});
    impl->metrics->add({"deadheat_request_heads_refused_total", "Request heads refused before any endpoint (400, 405, 413, 414, 431).",
                        "counter", counter(counts.refusedHeads)});
    impl->metrics->add({"deadheat_connections_over_capacity_total", "Connections closed at accept: too many open.",
                        "counter", counter(counts.overCapacity)});
    impl->metrics->add({"deadheat_writer_queue_depth", "Write transactions waiting for the database writer.", "gauge",
                        [&database] { return static_cast<double>(database.writerFigures().queued); }});
    impl->metrics->add({"deadheat_writer_commits_total", "Database commits of the writer (one fsync each).", "counter",
                        [&database] { return static_cast<double>(database.writerFigures().commits); }});
    impl->metrics->add({"deadheat_writer_transactions_total", "Write transactions committed by the writer.", "counter",
                        [&database] { return static_cast<double>(database.writerFigures().transactions); }});
    impl->metrics->add({"deadheat_writer_largest_batch", "Most write transactions committed together.", "gauge",
                        [&database] { return static_cast<double>(database.writerFigures().largestBatch); }});

    impl->port = impl->http->start(config.host, config.port, {config.tlsCert, config.tlsKey});
    impl_ = std::move(impl);
    return impl_->port;
}

void GameServer::stop() {
    if (!impl_) return;
    impl_->http->stop();
    impl_.reset();
}

}  // namespace dh::server
