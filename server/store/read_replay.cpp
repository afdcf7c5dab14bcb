#include "server/store/read_replay.h"

namespace dh::server {

namespace {
thread_local ReadReplay* tCurrent = nullptr;
}  // namespace

ReadReplay* ReadReplay::current() { return tCurrent; }

bool ReadReplay::runStopped() { return tCurrent && tCurrent->stopped_; }

ReadReplay::Scope::Scope(ReadReplay& replay) : previous_(tCurrent) {
    replay.next_ = 0;
    replay.nextDraw_ = 0;
    replay.waiting_.reset();
    replay.stopped_ = false;
    replay.needsWriter_ = false;
    ++replay.runs_;
    tCurrent = &replay;
}

ReadReplay::Scope::~Scope() { tCurrent = previous_; }

std::vector<SqlRow> ReadReplay::Session::query(std::string_view sql, const SqlParams& params) {
    if (r_.stopped_) return {};  // the rest of a stopped run: nothing sent, nothing noted
    const std::size_t at = r_.next_++;
    if (at < r_.known_.size()) {
        const Known& known = r_.known_[at];
        if (known.statement.sql == sql && known.statement.params == params) {
            if (known.result.status != AsyncReads::Result::Status::Rows) throw StoreError(known.result.message);
            return known.result.rows;
        }
        // The run took another way (its clock moved on): what followed no longer applies.
        r_.known_.resize(at);
    }
    r_.waiting_ = Statement{std::string(sql), params};
    r_.stopped_ = true;
    return {};
}

void ReadReplay::stopForWriter() {
    if (stopped_) return;  // a write on the way of a run already stopped is no write of the request's
    stopped_ = true;
    needsWriter_ = true;
}

void ReadReplay::answer(AsyncReads::Result result) {
    known_.push_back({std::move(*waiting_), std::move(result)});
    waiting_.reset();
}

std::uint64_t ReadReplay::draw(const std::function<std::uint64_t()>& source) {
    if (nextDraw_ == draws_.size()) draws_.push_back(source());
    return draws_[nextDraw_++];
}

}  // namespace dh::server
