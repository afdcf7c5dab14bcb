// Developer log: one line per call, to stderr unless a sink (tests) takes the lines.
#pragma once

#include <functional>
#include <string_view>

namespace dh::log {

enum class Level { info, warn, error };

void info(std::string_view line);
void warn(std::string_view line);
void error(std::string_view line);

// Where lines go. An empty sink restores stderr. Returns the sink it replaced.
using Sink = std::function<void(Level, std::string_view line)>;
Sink setSink(Sink sink);

const char* levelName(Level level);  // "info", "warn", "error"

}  // namespace dh::log
