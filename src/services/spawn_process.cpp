/*
 * Starts children with posix_spawnp and keeps their pids in one list behind a mutex; each start
 * first clears out those that have ended.
 */
#include "services/spawn_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <mutex>

extern char** environ;

namespace dh {
namespace {

std::mutex childrenMutex;
std::vector<pid_t> children;  // started and not yet reaped

void reapFinished() {
    // With WNOHANG a running child gives 0 and stays. An ended one gives its pid and an error
    // gives -1, and both are dropped.
    std::erase_if(children, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool spawnProcess(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    std::lock_guard lock(childrenMutex);
    reapFinished();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    children.push_back(pid);
    return true;
}

}  // namespace dh
