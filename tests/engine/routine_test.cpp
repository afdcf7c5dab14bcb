/*
 * Runs coroutines and named delayed calls on a World's clock, and checks when they resume and what
 * ends them. Worker's routines write a line to the fixture's log at each stage, so the log's
 * length tells how far a routine has got. Time moves as a test runs the world, which lets due
 * times be compared exactly.
 */
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"

namespace dh {
namespace {

struct Worker : Component {
    std::vector<std::string>* log = nullptr;
    Routine steps(double seconds) {
        log->push_back("begin@" + std::to_string(world().now()));
        co_await wait(seconds);
        log->push_back("after wait@" + std::to_string(world().now()));
        // Keeps the routine alive past its timed wait: tests that count two lines find it parked
        // here, still running.
        co_await nextFrame();
        log->push_back("after frame");
    }
    Routine outer() {
        co_await steps(1.0);
        log->push_back("outer done");
    }
};

struct Fixture : testing::Test {
    World world;
    std::vector<std::string> log;
    GameObject* make(const char* name, Worker** worker) {
        GameObject* o = world.createObject(name);
        *worker = o->addComponent<Worker>();
        (*worker)->log = &log;
        return o;
    }
};

TEST_F(Fixture, StartRunsToTheFirstWaitThenResumesAtTheExactDueTime) {
    Worker* w;
    make("w", &w);
    world.runFor(0.1);
    w->startRoutine(w->outer());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "begin@0.100000");
    // The wait began at 0.1 and is due at 1.1, just where this run ends, so a run includes what is
    // due at its end.
    world.runFor(1.0);
    EXPECT_EQ(log[1], "after wait@1.100000");
    world.runFor(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin@0.100000", "after wait@1.100000", "after frame", "outer done"}));
    EXPECT_EQ(w->runningRoutines(), 0);
}

TEST_F(Fixture, WaitOfZeroResumesOnTheNextFrameNotAtOnce) {
    Worker* w;
    make("w", &w);
    world.runFrames(1);
    const auto frames = world.clock().frameCount();
    auto handle = w->startRoutine(w->steps(0.0));
    // Running for no time plays no frame, so even a wait of zero stays pending.
    world.runFor(0.0);
    EXPECT_EQ(log.size(), 1u);
    world.runFrames(1);
    EXPECT_EQ(world.clock().frameCount(), frames + 1);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(handle.running());
}

TEST_F(Fixture, RoutineEndsWithItsOwnerNotWithTheObjectWhoseMethodItIs) {
    Worker* owner;
    Worker* other;
    GameObject* ownerObject = make("owner", &owner);
    GameObject* otherObject = make("other", &other);
    // A method of `other`, started by `owner`.
    auto handle = owner->startRoutine(other->steps(1.0));
    otherObject->setActive(false);  // not the owner: the routine goes on
    world.runFor(1.0);
    EXPECT_EQ(log.size(), 2u);
    ownerObject->setActive(false);  // the owner: the routine ends here
    EXPECT_FALSE(handle.running());
    // Switching the owner on again does not revive the routine: the log stays at two lines.
    ownerObject->setActive(true);
    world.runFor(1.0);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Fixture, RoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    struct SelfStopper : Component {
        int after = 0;
        Routine run() {
            // Runs inside startRoutine, before the first wait. The body is not cut off here; it
            // goes on to the co_await and never comes back from it.
            gameObject().setActive(false);
            co_await wait(0.5);
            ++after;
        }
    };
    GameObject* o = world.createObject("o");
    auto* s = o->addComponent<SelfStopper>();
    auto h = s->startRoutine(s->run());
    world.runFor(2.0);
    EXPECT_EQ(s->after, 0);
    EXPECT_FALSE(h.running());
}

TEST_F(Fixture, DestroyingTheOwnerEndsItsRoutinesAndDelayedCalls) {
    Worker* w;
    GameObject* o = make("w", &w);
    int calls = 0;
    w->bindCall("die", [&] { ++calls; });
    w->invoke("die", 4.0);
    auto h = w->startRoutine(w->steps(3.0));
    // Falls before the routine's wait (3 s) and the call (4 s) are due, so neither gets to finish.
    world.destroy(o, 1.0);
    world.runFor(10.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Fixture, DelayedCallsByNameSurviveDeactivationAndRepeatExactly) {
    Worker* w;
    GameObject* o = make("w", &w);
    std::vector<double> at;
    w->bindCall("die", [&] { at.push_back(world.now()); });
    // The minus sign tells ticks from "die" entries in the shared vector.
    w->bindCall("tick", [&] { at.push_back(-world.now()); });
    w->invoke("die", 4.0);
    o->setActive(false);
    EXPECT_TRUE(w->isInvoking("die"));
    world.runFor(5.0);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_DOUBLE_EQ(at[0], 4.0);
    EXPECT_FALSE(w->isInvoking("die"));

    at.clear();
    // Asked for at 5.0 with the object still inactive: the first tick comes after one second, at
    // 6.0, then at 7.0 and 8.0.
    w->invokeRepeating("tick", 1.0, 1.0);
    world.runFor(3.0);
    EXPECT_EQ(at, (std::vector<double>{-6.0, -7.0, -8.0}));
    w->cancelInvoke("tick");
    world.runFor(3.0);
    EXPECT_EQ(at.size(), 3u);
}

}  // namespace
}  // namespace dh
