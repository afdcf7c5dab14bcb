#include "server/http/game_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "server/http/access_log.h"
#include "server/http/game_endpoints.h"
#include "server/http/httplib_ssl.h"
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

thread_local std::chrono::steady_clock::time_point requestStart;

// The library listens with a backlog of 5: a burst of new connections then waits for SYN retries (a second
// or more). Listening again on the bound socket widens the queue (Linux updates the backlog in place).
template <class Base>
struct WideBacklog : Base {
    using Base::Base;
    void widenBacklog() { ::listen(this->svr_sock_, 1024); }
};
using PlainHttp = WideBacklog<httplib::Server>;
using TlsHttp = WideBacklog<httplib::SSLServer>;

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
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    int port = 0;
    std::vector<std::string> notes;
};

GameServer::GameServer() = default;

GameServer::~GameServer() { stop(); }

bool GameServer::running() const { return impl_ && impl_->http && impl_->http->is_running(); }

int GameServer::port() const { return impl_ ? impl_->port : 0; }

const std::vector<std::string>& GameServer::notes() const {
    static const std::vector<std::string> none;
    return impl_ ? impl_->notes : none;
}

int GameServer::start(const GameServerConfig& config) {
    if (impl_) throw std::runtime_error("game server already started");
    auto impl = std::make_unique<Impl>();
    try {
        impl->database = openDatabase(config.database.empty() ? defaultDatabaseUrl() : config.database,
                                      config.databaseSchema);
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
                                       config.random ? lockedRandom(config.random) : systemRandom());

    if (!config.tlsCert.empty() || !config.tlsKey.empty()) {
        auto tls = std::make_unique<TlsHttp>(config.tlsCert.c_str(), config.tlsKey.c_str());
        if (!tls->is_valid()) throw std::runtime_error("TLS: cannot use the certificate or key");
        impl->http = std::move(tls);
    } else {
        impl->http = std::make_unique<PlainHttp>();
    }
    httplib::Server& http = *impl->http;
    const int threads = config.threads > 0 ? config.threads : 64;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_keep_alive_max_count(1000);
    http.set_keep_alive_timeout(std::max(1, config.keepAliveSeconds));
    // The library's default adds SO_REUSEPORT, which would let a second server bind the same port and take a
    // share of its requests; only SO_REUSEADDR (a quick restart over connections in TIME_WAIT) is wanted.
    // Accepted sockets inherit TCP_NODELAY: the library writes an answer's head and body separately, and
    // without it the body waits for the client's delayed ACK (some 40 ms per request).
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    http.set_payload_max_length(64 * 1024);  // GET only: nothing legitimate has a body

    GameEndpoints& endpoints = *impl->endpoints;
    for (const std::string& name : GameEndpoints::endpointNames()) {
        http.Get("/" + name, [&endpoints, name](const httplib::Request& req, httplib::Response& res) {
            const QueryText query = queryText(req.target);
            Reply reply;
            if (!query.wellFormed) {
                reply = {400, "the only parameter is text"};
            } else if (!query.raw) {
                reply = endpoints.handle(name, std::nullopt);
            } else if (const auto values = wire::requestValues(*query.raw)) {
                reply = endpoints.handle(name, values);
            } else {
                reply = {400, "malformed percent-escape"};
            }
            res.status = reply.status;
            res.set_content(reply.body, "text/plain; charset=utf-8");
        });
    }
    http.set_error_handler(httplib::Server::Handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(res.status == 404 ? "no such endpoint" : "error", "text/plain");
    }));
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("error", "text/plain");
    });
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    if (config.accessLog) {
        auto logMutex = std::make_shared<std::mutex>();  // the sink sees one line at a time
        http.set_logger([log = config.accessLog, logMutex](const httplib::Request& req, const httplib::Response& res) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
            const std::string_view endpoint = std::string_view(req.path).substr(req.path.empty() ? 0 : 1);
            const QueryText query = queryText(req.target);
            AccessLogEntry entry;
            entry.remoteAddress = req.remote_addr;
            entry.endpoint = endpoint.size() > 40 ? endpoint.substr(0, 40) : endpoint;
            entry.rawText = query.raw.value_or(std::string_view{});
            entry.deviceIdPosition = query.raw ? GameEndpoints::deviceIdPosition(endpoint) : -1;
            entry.status = res.status;
            entry.answerBytes = res.body.size();
            entry.milliseconds = ms;
            if (res.status != 200) entry.reason = res.body;
            const std::string line = accessLogLine(entry);
            std::lock_guard lock(*logMutex);
            log(line);
        });
    }

    const bool bound = config.port == 0 ? (impl->port = http.bind_to_any_port(config.host)) > 0
                                        : http.bind_to_port(config.host, impl->port = config.port);
    if (!bound) throw std::runtime_error("cannot listen on " + config.host + ":" + std::to_string(config.port));
    if (auto* tls = dynamic_cast<TlsHttp*>(&http)) {
        tls->widenBacklog();
    } else {
        static_cast<PlainHttp&>(http).widenBacklog();
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    impl->thread = std::thread([&http, ended] {
        http.listen_after_bind();
        *ended = true;
    });
    // Until the accept loop runs, stop() could not reach it.
    while (!http.is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (*ended) {
        impl->thread.join();
        throw std::runtime_error("the accept loop did not start");
    }
    impl_ = std::move(impl);
    return impl_->port;
}

void GameServer::stop() {
    if (!impl_) return;
    impl_->http->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_.reset();
}

}  // namespace dh::server
