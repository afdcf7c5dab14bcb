// A read request answered on an event loop without blocking it: the request's code runs as it is, and its
// first statement without a known result stops the run once the statement is noted. From there the run goes on
// to its end without the database: every later statement answers nothing and every later transaction is
// skipped, and what the run then answers is thrown away (no throw: unwinding an exception through the request's
// frames for every round trip cost more than the rest of the run). The loop sends the statement, and when the
// result is in runs the request again from the start: the statements before it now return their results at
// once, so each run gets one statement further. Reads only, whose code has no effect but its answer (code that
// keeps something beyond its run checks runStopped() first); random draws (draw()) come back the same in every
// run, so the same statements follow.
//
//   ReadReplay replay;
//   { ReadReplay::Scope scope(replay); answer = run(); }
//   if (replay.stopped()) send replay.waitingFor() (or, needsWriter(), run it where it may block)
//   replay.answer(result);                                  // then run again
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/database.h"
#include "server/store/sql_session.h"

namespace dh::server {

class ReadReplay {
public:
    struct Statement {
        std::string sql;
        SqlParams params;
    };

    ReadReplay() = default;
    ReadReplay(const ReadReplay&) = delete;  // its session refers to it
    ReadReplay& operator=(const ReadReplay&) = delete;

    // The replay of this thread's run now, or null.
    static ReadReplay* current();
    // True when this thread runs a replay whose run has stopped: nothing it does from here on counts.
    static bool runStopped();

    // Makes `replay` this thread's current one for one run, from its first statement.
    class Scope {
    public:
        explicit Scope(ReadReplay& replay);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadReplay* previous_;
    };

    // The session the store gives the request's read transactions during a run.
    SqlSession& session() { return session_; }
    // The run met a statement without a result, or a write: what it answers is not the request's answer.
    bool stopped() const { return stopped_; }
    // It stopped at a write (or a write transaction): the request must run where it may block.
    bool needsWriter() const { return needsWriter_; }
    // Called by the store for a write transaction of the run: stops it, for a writer.
    void stopForWriter();
    // The statement the last run stopped at (when it stopped, not for a writer).
    const Statement& waitingFor() const { return *waiting_; }
    // Its result (Rows or Failed; a failure throws StoreError there in the next run).
    void answer(AsyncReads::Result result);
    // The run's next random draw: from `source` the first time, the same in every later run.
    std::uint64_t draw(const std::function<std::uint64_t()>& source);
    int runs() const { return runs_; }

private:
    class Session final : public SqlSession {
    public:
        explicit Session(ReadReplay& replay) : r_(replay) {}
        SqlDialect dialect() const override { return SqlDialect::Postgres; }
        std::vector<SqlRow> query(std::string_view sql, const SqlParams& params) override;
        std::int64_t execute(std::string_view, const SqlParams&) override {
            r_.stopForWriter();
            return 0;
        }

    private:
        ReadReplay& r_;
    };
    struct Known {
        Statement statement;
        AsyncReads::Result result;
    };

    std::vector<Known> known_;
    std::size_t next_ = 0;  // of known_, in this run
    std::vector<std::uint64_t> draws_;
    std::size_t nextDraw_ = 0;
    std::optional<Statement> waiting_;
    bool stopped_ = false;
    bool needsWriter_ = false;
    int runs_ = 0;
    Session session_{*this};
};

}  // namespace dh::server
