/*
 * Runs the real server program as a child process, with its stdout on a pipe and its stderr in a
 * file. Everything read from the pipe gathers in one buffer, which is searched for the port once
 * the server listens. The end of that pipe is also the sign that the program has exited, so
 * waiting for the exit first drains it. The process id is positive only while there is a child to
 * signal or reap.
 */
#include "server/support/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace dh::server::testing {

// Looks one folder above the test program's own: a test at build/tests/suite finds
// build/deadheat-server. Empty when it is not there.
std::string ServerProcess::programPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const auto program = self.parent_path().parent_path() / "deadheat-server";
    return std::filesystem::exists(program, error) ? program.string() : std::string();
}

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& folder)
    : errorsFile_(folder + "/server-stderr-" + std::to_string(::getpid()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".log") {
    const std::string program = programPath();
    if (program.empty()) throw std::runtime_error("deadheat-server is not built");
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child, apart from the copy that dup2 makes as
    // its stdout.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errorsFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // These point into argv's strings, so argv must not change until the spawn is done.
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, pointers.data(), environ);
    // The parent's write end has to be closed as well: while it is open, reading stdout would
    // never reach the end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    stdout_ = pipeFds[0];
    if (failed != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start deadheat-server");
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (stdout_ >= 0) ::close(stdout_);
    std::error_code ignored;
    std::filesystem::remove(errorsFile_, ignored);
}

ServerProcess::Read ServerProcess::readSome(int timeoutMs) {
    pollfd fd{stdout_, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0) return Read::TimedOut;
    char buffer[4096];
    const ssize_t n = ::read(stdout_, buffer, sizeof buffer);
    if (n <= 0) return Read::Ended;
    output_.append(buffer, static_cast<std::size_t>(n));
    return Read::Some;
}

int ServerProcess::waitListening() {
    const std::string marker = "listening on ";
    while (true) {
        const std::size_t at = output_.find(marker);
        // The line counts only once its newline is in, or a port cut between two reads, 80 of
        // 8080, would be taken as whole.
        const std::size_t end = at == std::string::npos ? at : output_.find('\n', at);
        if (end != std::string::npos) {
            const std::string line = output_.substr(at, end - at);
            return std::stoi(line.substr(line.rfind(':') + 1));
        }
        // The 20 seconds apply to each read, not to the whole wait; a timeout or an early exit
        // gives 0.
        if (readSome(20'000) != Read::Some) return 0;
    }
}

void ServerProcess::signal(int number) {
    if (pid_ > 0) ::kill(pid_, number);
}

int ServerProcess::waitExit() {
    if (pid_ <= 0) return -1;
    Read read;
    // Draining the pipe keeps a program with much to print from blocking on a full pipe and never
    // exiting.
    while ((read = readSome(20'000)) == Read::Some) {
    }
    // The child keeps its id here, so the destructor still kills and reaps it.
    if (read == Read::TimedOut) return -1;
    // stdout ends when the program exits: reaping it now does not wait on a live program.
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    // Once reaped, the id may go to another process, so it must not be signalled again.
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // As shells report it: a program ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string ServerProcess::errors() const {
    std::ifstream file(errorsFile_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace dh::server::testing
