// Independent jobs run side by side: up to `threads` threads, the caller's among them, each taking
// the next job not yet begun. Returns once every job is done; the first exception a job threw is
// thrown again then. Jobs must not write what another reads or writes.
#pragma once

#include <functional>
#include <vector>

namespace dh {

// The threads worth using for work at start-up: the cores this process may run on, at most 2.
int jobThreads();

void runJobs(const std::vector<std::function<void()>>& jobs, int threads = jobThreads());

}  // namespace dh
