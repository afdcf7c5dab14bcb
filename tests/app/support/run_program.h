// Runs the deadheat program built next to the tests and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dh {

struct ProgramRun {
    int exitCode = -1;  // -1: it could not start or died from a signal
    std::string out;
    std::string err;
};

// The deadheat executable of this build (the test programs sit in its tests/ folder).
std::filesystem::path deadheatProgram();
// Runs it with `args`, with the XDG config and data folders pointing into `home` so no user file is
// read or written, and the cache folder into the build's test-cache/; `environment` adds (or
// overrides) "NAME=value" entries.
ProgramRun runDeadheat(const std::vector<std::string>& args, const std::filesystem::path& home,
                       const std::vector<std::string>& environment = {});

}  // namespace dh
