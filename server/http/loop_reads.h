// One event loop's reads through the store's connection of its own (Database::openAsyncReads): statements
// queued during a turn of the loop leave together at its end, their results are taken when the socket has
// them, and nobody waits for a thread. A connection that fails is opened again with the next read; a connect
// that fails is not tried again for a second, and until then query() says no and the caller runs its request
// where it may block.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "server/store/database.h"

namespace boost::asio {
class io_context;
}

namespace dh::server {

class LoopReads {
public:
    // `open` makes the connection (again after a failure); it throws StoreError when it cannot.
    LoopReads(boost::asio::io_context& loop, std::function<std::unique_ptr<AsyncReads>()> open);
    ~LoopReads();  // on the loop's thread, or once the loop no longer runs
    LoopReads(const LoopReads&) = delete;
    LoopReads& operator=(const LoopReads&) = delete;

    // Sends `sql` at the end of this turn; `done` follows on the loop (Lost when the connection failed on the
    // way). False, with `done` not called, when there is no connection now.
    bool query(std::string_view sql, const SqlParams& params, AsyncReads::Done done);

private:
    struct Watch;
    bool connected();
    void flushSoon();
    void flushNow();
    void watchReadable();
    // Waits for the channel's socket to be writable (or readable), then runs `then`; one wait of each at a time.
    void await(bool writable, void (LoopReads::*then)());
    void onReadable();
    void drop();

    boost::asio::io_context& loop_;
    std::function<std::unique_ptr<AsyncReads>()> open_;
    std::unique_ptr<AsyncReads> channel_;
    std::unique_ptr<Watch> watch_;  // the channel's socket on the loop
    std::shared_ptr<bool> alive_;   // false once this is gone: for handlers still queued in the loop
    int generation_ = 0;            // of the channel: waits of a dropped one are stale
    bool flushPosted_ = false;
    std::chrono::steady_clock::time_point nextAttempt_{};
    std::chrono::seconds retryAfter_{1};  // doubles with each failed connect, up to 30 s
};

}  // namespace dh::server
