// An HTTP(S) server on 127.0.0.1 and a free port, serving from its own thread for one test.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace dh::test {

class TestCertificate;

class LoopbackServer {
public:
    using Routes = std::function<void(httplib::Server&)>;

    // Plain HTTP, or HTTPS with `certificate`'s key when given.
    explicit LoopbackServer(const Routes& routes, const TestCertificate* certificate = nullptr);
    ~LoopbackServer();  // stops it; handlers still running are waited for
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;  // e.g. "http://127.0.0.1:40123" + path

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = -1;
    std::atomic<bool> listenEnded_ = false;
    std::thread thread_;
};

// A loopback port on which nothing listens (bound, read, released).
int unusedPort();

}  // namespace dh::test
