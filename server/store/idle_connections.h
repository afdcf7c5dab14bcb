// The open connections a database keeps between transactions, shared by the request threads.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace dh::server {

template <typename Connection>
class IdleConnections {
public:
    // An open connection to reuse, or nullptr when the caller must open one.
    std::unique_ptr<Connection> take() {
        std::lock_guard lock(mutex_);
        if (idle_.empty()) return nullptr;
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    void give(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace dh::server
