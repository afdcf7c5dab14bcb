// A read run through ReadReplay, one statement further a run, answers what it answers run directly.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "server/store/read_replay.h"

namespace dh::server {
namespace {

// A database of fixed answers; counts what is asked of it.
class FixedAnswers final : public SqlSession {
public:
    // Keyed by statement text and its first parameter, which must be there and be a 64-bit
    // integer, or the lookup in query throws.
    std::map<std::pair<std::string, std::int64_t>, std::vector<SqlRow>> rows;
    int asked = 0;

    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    std::vector<SqlRow> query(std::string_view sql, const SqlParams& params) override {
        ++asked;
        const auto found = rows.find({std::string(sql), std::get<std::int64_t>(params.at(0))});
        // A statement with no stored answer finds no rows rather than failing; the "nothing found"
        // case relies on this.
        return found == rows.end() ? std::vector<SqlRow>{} : found->second;
    }
    std::int64_t execute(std::string_view, const SqlParams&) override { return 1; }
};

SqlRow row(std::int64_t value) { return SqlRow({std::to_string(value)}); }

// A request shaped like the endpoints': a draw, a lookup, then one statement per row it found, the answer built
// from all of them. Each statement runs in a transaction of its own, as the store's (skipped once stopped).
std::string request(SqlSession& session, const std::function<std::uint64_t()>& random) {
    // Once a run has stopped, later bodies are skipped. With rows 7, 8 and 9, a run that stops at
    // the statement for 7 still loops over 8 and 9 but asks nothing, and its partial answer is
    // thrown away.
    const auto transact = [&](const std::function<void()>& body) {
        if (!ReadReplay::runStopped()) body();
    };
    const auto draw = static_cast<std::int64_t>(random() % 2);
    std::vector<SqlRow> first;
    transact([&] { first = session.query("SELECT first", {draw}); });
    std::string answer = "draw " + std::to_string(draw);
    for (const SqlRow& found : first) {
        transact([&] {
            for (const SqlRow& next : session.query("SELECT next", {found.integer(0)})) {
                // Drawing between statements makes the order of draws depend on the rows found, so
                // a replay has to repeat both in step.
                answer += " " + std::string(next.text(0)) + "/" + std::to_string(random() % 100);
            }
        });
    }
    return answer;
}

TEST(ReadReplay, EveryRunGoesOneStatementFurtherAndTheLastAnswersAsRunDirectly) {
    const struct {
        const char* what;
        std::vector<std::int64_t> firstRows;  // of "SELECT first" for both draws
        // One for "SELECT first" and one for each row it found: {7, 8, 9} gives 1 + 3 = 4.
        int statements;
    } cases[] = {
        {"nothing found", {}, 1},
        {"one row, one more statement", {7}, 2},
        {"three rows: three more", {7, 8, 9}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixedAnswers database;
        for (std::int64_t draw : {0, 1}) {
            for (std::int64_t id : c.firstRows) {
                database.rows[{"SELECT first", draw}].push_back(row(id));
                database.rows[{"SELECT next", id}] = {row(id * 10), row(id * 10 + 1)};
            }
        }
        std::uint64_t seed = 12345;
        // The seed moves on at each call and is not reset between runs, so a rerun must be given
        // its earlier draws again. From 12345 the first value is even (odd times odd plus odd),
        // which is draw 0; a fresh value in the second run would be odd and change the answer to
        // "draw 1".
        const auto random = [&seed] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };

        ReadReplay replay;
        std::string replayed;
        for (;;) {
            {
                ReadReplay::Scope scope(replay);
                replayed = request(replay.session(), [&] { return replay.draw(random); });
            }
            if (!replay.stopped()) break;
            ASSERT_FALSE(replay.needsWriter());
            // A run that stopped has met a statement without an answer, so there can be no more
            // such runs than statements.
            ASSERT_LE(replay.runs(), c.statements);
            const ReadReplay::Statement& waiting = replay.waitingFor();
            replay.answer({AsyncReads::Result::Status::Rows, database.query(waiting.sql, waiting.params), {}});
        }
        // The extra run is the one that finds every answer ready: with row 7, run 1 stops at
        // "SELECT first", run 2 at "SELECT next", and run 3 completes.
        EXPECT_EQ(replay.runs(), c.statements + 1);
        // Checked before the direct run below, which adds its own statements to the same count.
        EXPECT_EQ(database.asked, c.statements) << "each statement is sent once";

        // The same draws run directly give the same answer.
        seed = 12345;
        const std::string direct = request(database, random);
        EXPECT_EQ(replayed, direct);
        EXPECT_FALSE(ReadReplay::runStopped()) << "no replay outside its scope";
    }
}

TEST(ReadReplay, AWriteStopsTheRunForAWriterAndAFailedResultFailsTheNextRun) {
    ReadReplay replay;
    {
        ReadReplay::Scope scope(replay);
        // No answer is known yet, so the query stops the run and returns no rows.
        EXPECT_TRUE(replay.session().query("SELECT known", {std::int64_t{1}}).empty());
        EXPECT_EQ(replay.session().execute("UPDATE after the stop", {}), 0);
        EXPECT_TRUE(replay.stopped());
        EXPECT_FALSE(replay.needsWriter()) << "a write on the way of a stopped run is not the request's";
    }
    // The failure is kept for the next run, where the same query throws it as a StoreError at the
    // place it was asked.
    replay.answer({AsyncReads::Result::Status::Failed, {}, "no such table"});
    {
        ReadReplay::Scope scope(replay);
        EXPECT_THROW(replay.session().query("SELECT known", {std::int64_t{1}}), StoreError);
    }
    ReadReplay writes;
    {
        ReadReplay::Scope scope(writes);
        // Here the write comes while the run is still going, so it is the request's own and calls
        // for a writer.
        writes.session().execute("UPDATE first", {});
        EXPECT_TRUE(ReadReplay::runStopped());
        EXPECT_TRUE(writes.session().query("SELECT after", {std::int64_t{1}}).empty());
    }
    EXPECT_TRUE(writes.stopped());
    EXPECT_TRUE(writes.needsWriter());
}

}  // namespace
}  // namespace dh::server
