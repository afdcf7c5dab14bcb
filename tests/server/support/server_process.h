// The deadheat-server program as a child process of a test: started with arguments, its stdout read through a
// pipe, its stderr (the access log) kept in a file, signalled and waited for.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace dh::server::testing {

class ServerProcess {
public:
    // The program next to this test program's folder (build/deadheat-server); empty when it is not built.
    static std::string programPath();

    // Starts the program with `args`; `folder` receives its stderr file.
    ServerProcess(const std::vector<std::string>& args, const std::string& folder);
    ~ServerProcess();  // kills it if it still runs
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Reads stdout until the "listening on" line and returns its port; 0 when the program ended first or said
    // nothing for 20 s.
    int waitListening();
    void signal(int number);
    // Reads stdout to its end (the program closes it when it exits) and reaps the program. Returns the exit
    // code, 128 + signal for a killed program, or -1 when stdout stayed open and silent for 20 s.
    int waitExit();

    const std::string& output() const { return output_; }
    std::string errors() const;

private:
    enum class Read { Some, Ended, TimedOut };
    Read readSome(int timeoutMs);

    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string errorsFile_;
    std::string output_;
};

}  // namespace dh::server::testing
