// The --config file: a JSON object whose keys set a GameServerConfig (unknown keys are an error).
#pragma once

#include <string>

#include "server/http/game_server_config.h"

namespace dh::server {

// Reads FILE into `config`, leaving unset keys as they are. Throws std::runtime_error naming the problem.
void applyConfigFile(const std::string& path, GameServerConfig& config);

// "host:port" -> host and port; false when it is not that form.
bool parseListen(const std::string& text, std::string& host, int& port);

}  // namespace dh::server
