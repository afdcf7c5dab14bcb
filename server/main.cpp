// deadheat-server: the Dead Heat game server as a program.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <pthread.h>

#include "server/http/config_file.h"
#include "server/http/game_server.h"
#include "server/store/ledger.h"

// Settings are layered: GameServerConfig's own defaults, then the configuration file, then the
// options given on the command line. With --check-ledger the program compares balances, prints the
// result and ends without starting the server; otherwise it serves until SIGTERM or SIGINT. It
// returns 0 after a stop or an even ledger, 1 for a mismatch or a failed start, and 2 for bad
// settings or a ledger check that threw.
int main(int argc, char** argv) {
    using namespace dh::server;
    CLI::App app{"deadheat-server: the game server that keeps every player's record"};
    // Empty strings and zeros mean "not given" below, so an option left out never overwrites what
    // the file set.
    std::string configFile, listen, db, schema, cert, key, tracks, purchases;
    int threads = 0;
    int ioThreads = 0;
    int writers = 0;
    bool noRateLimit = false;
    bool checkLedger = false;
    bool quiet = false;
    app.add_option("--config", configFile, "JSON configuration file (see server/README.md)");
    app.add_option("--listen", listen, "host:port to listen on (default 127.0.0.1:8480; port 0 = any free)");
    app.add_option("--db", db, "sqlite:PATH or postgresql://... (default: an SQLite file in the user's data folder)");
    app.add_option("--db-schema", schema, "PostgreSQL schema for the tables");
    app.add_option("--db-writers", writers,
                   "PostgreSQL writers of this process, each committing batches in turn (default two per I/O thread, "
                   "at least four)");
    app.add_option("--tls-cert", cert, "PEM certificate: serve HTTPS");
    app.add_option("--tls-key", key, "PEM private key of the certificate");
    app.add_option("--tracks", tracks, "folder of the track files NN.json (default: assets/tracks)");
    app.add_option("--threads", threads, "worker threads that run the endpoints (default 64)");
    app.add_option("--io-threads", ioThreads, "threads that read and write the connections (default 2)");
    app.add_flag("--no-rate-limit", noRateLimit, "no per-device or per-address limit on transactions (load tests)");
    app.add_option("--purchases", purchases, "sandbox (grant purchases, the default) or production (refuse them)")
        ->check(CLI::IsMember({"sandbox", "production"}));
    app.add_flag("--quiet", quiet, "no access log");
    app.add_flag("--check-ledger", checkLedger,
                 "prove every player's balances equal the sum of their ledger rows, print the result and exit "
                 "(0 all equal, 1 a mismatch)");
    // The macro returns from main itself on --help or a bad option, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);

    GameServerConfig config;
    try {
        if (!configFile.empty()) applyConfigFile(configFile, config);
    } catch (const std::exception& e) {
        std::cerr << "deadheat-server: " << e.what() << "\n";
        return 2;
    }
    // parseListen writes straight into config.host and config.port, which is why the file has to
    // be applied before this.
    if (!listen.empty() && !parseListen(listen, config.host, config.port)) {
        std::cerr << "deadheat-server: --listen must be host:port\n";
        return 2;
    }
    if (!db.empty()) config.database = db;
    if (!schema.empty()) config.databaseSchema = schema;
    // Zero and negative numbers count as "not given": --db-writers 0 keeps the file's number.
    if (writers > 0) config.databaseWriters = writers;
    if (!cert.empty()) config.tlsCert = cert;
    if (!key.empty()) config.tlsKey = key;
    if (!tracks.empty()) config.tracksFolder = tracks;
    if (threads > 0) config.http.workerThreads = threads;
    if (ioThreads > 0) config.http.ioThreads = ioThreads;
    // Both paces go back to their empty value, whatever the file set.
    if (noRateLimit) config.devicePace = config.addressPace = {};
    // The IsMember check let only two words through, so anything but "sandbox" is "production"
    // here.
    if (!purchases.empty()) config.game.purchaseGrants = purchases == "sandbox";
    if (!quiet) {
        // std::function needs a copyable callable and a mutex cannot be copied, so the lambda
        // holds it by shared pointer. Copies of the callback then share one lock, and lines from
        // several threads do not mix.
        auto mutex = std::make_shared<std::mutex>();
        config.accessLog = [mutex](const std::string& line) {
            std::lock_guard lock(*mutex);
            std::cerr << line << '\n';
        };
    }

    if (checkLedger) {
        try {
            auto database = openDatabase(config.database.empty() ? defaultDatabaseUrl() : config.database,
                                         config.databaseSchema);
            // The qualified name is needed: the local flag checkLedger hides the function.
            const LedgerCheck check = dh::server::checkLedger(*database);
            for (const LedgerMismatch& m : check.mismatches) {
                std::cout << "player " << m.playerId << " " << m.asset << ": holds " << m.balance << ", ledger sums to "
                          << m.ledgerSum << "\n";
            }
            std::cout << "ledger: " << check.players << " players, " << check.rows << " rows, " << check.mismatchCount
                      << (check.mismatchCount == 1 ? " mismatch" : " mismatches") << std::endl;
            return check.mismatchCount == 0 ? 0 : 1;
        } catch (const std::exception& e) {
            std::cerr << "deadheat-server: " << e.what() << "\n";
            return 2;
        }
    }

    // SIGTERM and SIGINT are taken by sigwait below; blocked before any thread starts, so every thread inherits it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // sigwait needs these signals blocked. Left unblocked, their default action would end the
    // process before server.stop() could run.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A TLS client that hangs up mid-answer must cost that connection only, not the whole server.
    std::signal(SIGPIPE, SIG_IGN);

    GameServer server;
    int port = 0;
    try {
        port = server.start(config);
    } catch (const std::exception& e) {
        std::cerr << "deadheat-server: " << e.what() << "\n";
        return 1;
    }
    for (const std::string& note : server.notes()) std::cerr << "deadheat-server: " << note << "\n";
    const bool tls = !config.tlsCert.empty();
    std::cout << "deadheat-server listening on " << (tls ? "https://" : "http://") << config.host << ":" << port
              << std::endl;

    int signal = 0;
    // The main thread sleeps here. stop() then runs as ordinary code rather than in a signal
    // handler, so it may take locks and allocate.
    sigwait(&stopSignals, &signal);
    server.stop();
    std::cout << "deadheat-server stopped" << std::endl;
    return 0;
}
