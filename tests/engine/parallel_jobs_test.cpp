/*
 * Runs fifty counting jobs on one, three and eight threads, first all succeeding, then with one
 * throwing, and checks the counters after each call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/parallel_jobs.h"

namespace dh {
namespace {

TEST(ParallelJobs, EveryJobRunsOnceAndAFailureIsThrownOnceAllAreDone) {
    for (const int threads : {1, 3, 8}) {
        std::vector<int> runs(50, 0);
        std::vector<std::function<void()>> jobs;
        // Each job writes only its own element, so the counters need no lock.
        for (std::size_t i = 0; i < runs.size(); ++i) jobs.emplace_back([&runs, i] { ++runs[i]; });
        runJobs(jobs, threads);
        EXPECT_EQ(runs, std::vector<int>(50, 1)) << threads << " threads";

        runs.assign(runs.size(), 0);
        jobs[7] = [] { throw std::runtime_error("job 7"); };
        EXPECT_THROW(runJobs(jobs, threads), std::runtime_error) << threads << " threads";
        // The throwing job replaced the one that counted here, leaving 0; setting 1 lets one
        // comparison check the other 49.
        runs[7] = 1;
        EXPECT_EQ(runs, std::vector<int>(50, 1)) << "the others still ran, " << threads << " threads";
    }
    // An empty job list must return without throwing.
    runJobs({}, 4);
    EXPECT_GE(jobThreads(), 1);
    EXPECT_LE(jobThreads(), 2);
}

}  // namespace
}  // namespace dh
