/*
 * Starts the program as a child process, captures its two output streams through pipes and
 * collects its exit code. The child points standard output and error at the pipes, sets its
 * environment and replaces itself through execv. The parent reads both pipes in one poll loop and
 * calls waitpid afterwards. Reading both together matters, because a child blocked on a full pipe
 * that nobody empties would never finish.
 */
#include "app/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace dh {

// For a test program at build/tests/some_test this gives build/deadheat.
std::filesystem::path deadheatProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "deadheat";
}

ProgramRun runDeadheat(const std::vector<std::string>& args, const std::filesystem::path& home,
                       const std::vector<std::string>& environment) {
    ProgramRun run;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    const std::string program = deadheatProgram().string();
    // The cache (the track pictures) is shared by every run of this build, so only the first run
    // that opens the menu renders them; a test that wants a cold cache passes its own
    // (later entries replace these).
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (home / "config").string(),
                                    "XDG_DATA_HOME=" + (home / "data").string(),
                                    "XDG_CACHE_HOME=" + (deadheatProgram().parent_path() / "test-cache").string(),
                                    "HOME=" + home.string()};
    env.insert(env.end(), environment.begin(), environment.end());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only if execv failed, which the parent then sees as exit code 127. _exit skips
        // the exit handlers and the stdio buffers copied from the test program.
        _exit(127);
    }
    // While the parent itself holds a write end open, the read side never reports its end and the
    // loop below would not stop.
    close(out[1]);
    close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe with nothing left to read may report POLLHUP alone. Entries set to -1
            // are finished, and poll ignores them.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace dh
