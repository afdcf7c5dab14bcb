// A read request answered on an event loop without blocking it: the request's code runs as it is, and its
// first statement without a known result stops the run (ReadSuspended) once the statement is noted. The loop
// sends it, and when the result is in runs the request again from the start: the statements before it now
// return their results at once, so each run gets one statement further. Reads only, whose code has no effect
// but its answer; random draws (draw()) come back the same in every run, so the same statements follow.
//
//   ReadReplay replay;
//   { ReadReplay::Scope scope(replay); answer = run(); }   // or catch ReadSuspended: send replay.waitingFor()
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

// Thrown out of a run that needs a result not yet known, or a write (`needsWriter`: the request must run where
// it may block). Not a std::exception: no handler of the store's errors takes it for one.
struct ReadSuspended {
    bool needsWriter = false;
};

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
    // The statement the last run stopped at.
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
        std::int64_t execute(std::string_view, const SqlParams&) override { throw ReadSuspended{true}; }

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
    int runs_ = 0;
    Session session_{*this};
};

}  // namespace dh::server
