// Starts a program without a shell and without waiting for it.
#pragma once

#include <string>
#include <vector>

namespace dh {

// argv[0] is looked up on PATH; every element reaches the program as one argument, unparsed.
// Returns false when it could not be started (empty argv, not found, not executable).
// Finished children are reaped by later calls, so none lingers for long.
bool spawnProcess(const std::vector<std::string>& argv);

}  // namespace dh
