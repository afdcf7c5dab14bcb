#include "server/http/loop_reads.h"

#include <poll.h>

#include <algorithm>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

namespace dh::server {

namespace net = boost::asio;

struct LoopReads::Watch {
    Watch(net::io_context& loop, int fd) : socket(loop, fd) {}
    ~Watch() {
        boost::system::error_code ignored;
        socket.cancel(ignored);
        socket.release();  // the connection closes its own socket
    }
    net::posix::stream_descriptor socket;
    bool reading = false;  // a wait for readable is pending
    bool writing = false;  // a wait for writable is pending
};

LoopReads::LoopReads(net::io_context& loop, std::function<std::unique_ptr<AsyncReads>()> open)
    : loop_(loop), open_(std::move(open)), alive_(std::make_shared<bool>(true)) {}

LoopReads::~LoopReads() {
    *alive_ = false;
    watch_.reset();
    channel_.reset();
}

bool LoopReads::connected() {
    // A failed one is dropped where none of its calls is running (flushNow, onReadable).
    if (channel_) return !channel_->broken();
    // At once after a loss; after a connect that failed, not again for a second, then two, four, up to 30:
    // a connect blocks the loop for up to its time-out, and while the database cannot be reached the reads
    // go to the writers anyway.
    const auto now = std::chrono::steady_clock::now();
    if (now < nextAttempt_) return false;
    try {
        channel_ = open_();
        watch_ = std::make_unique<Watch>(loop_, channel_->socket());
    } catch (const std::exception&) {
        watch_.reset();
        channel_.reset();
        nextAttempt_ = now + retryAfter_;
        retryAfter_ = std::min(retryAfter_ * 2, std::chrono::seconds(30));
        return false;
    }
    retryAfter_ = std::chrono::seconds(1);
    return true;
}

bool LoopReads::query(std::string_view sql, const SqlParams& params, AsyncReads::Done done) {
    if (!connected()) return false;
    channel_->send(sql, params, std::move(done));
    flushSoon();
    return true;
}

void LoopReads::flushSoon() {
    if (flushPosted_) return;
    flushPosted_ = true;
    // After the handlers the loop has ready now: the statements they queue leave in the same send.
    net::post(loop_, [this, alive = alive_] {
        if (!*alive) return;
        flushPosted_ = false;
        flushNow();
    });
}

void LoopReads::flushNow() {
    if (!channel_) return;
    const bool more = channel_->flush();
    if (channel_->broken()) return drop();
    if (more && !watch_->writing) await(true, &LoopReads::flushNow);
    watchReadable();
}

void LoopReads::watchReadable() {
    if (!channel_ || !channel_->waiting() || watch_->reading) return;
    await(false, &LoopReads::onReadable);
}

void LoopReads::await(bool writable, void (LoopReads::*then)()) {
    bool Watch::*pending = writable ? &Watch::writing : &Watch::reading;
    watch_.get()->*pending = true;
    watch_->socket.async_wait(
        writable ? net::posix::stream_descriptor::wait_write : net::posix::stream_descriptor::wait_read,
        [this, alive = alive_, generation = generation_, pending, then](const boost::system::error_code&) {
            if (!*alive || generation != generation_) return;
            watch_.get()->*pending = false;
            (this->*then)();
        });
}

void LoopReads::onReadable() {
    // The loop's waits are edge-triggered and the connection may leave bytes in the socket: read until it
    // holds none, or nothing more is awaited.
    while (channel_) {
        channel_->readable();
        if (channel_->broken()) return drop();
        if (!channel_->waiting()) return;
        pollfd more{channel_->socket(), POLLIN, 0};
        if (::poll(&more, 1, 0) <= 0) break;
    }
    watchReadable();
}

// The channel already failed every statement it held (Lost); its handlers still queued see it gone.
void LoopReads::drop() {
    ++generation_;
    watch_.reset();
    channel_.reset();
}

}  // namespace dh::server
