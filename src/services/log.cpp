/*
 * Passes each log line to the installed sink, or to stderr when there is none, under one mutex
 * that setSink() shares.
 */
#include "services/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace dh::log {
namespace {

// The lock keeps lines whole if a helper thread ever logs; the game itself has one thread.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

Sink& currentSink() {
    static Sink sink;
    return sink;
}

void write(Level level, std::string_view line) {
    std::lock_guard lock(sinkMutex());
    if (const Sink& sink = currentSink()) {
        // The sink runs with the lock held, so it must not log or call setSink() itself; the mutex
        // is not recursive.
        sink(level, line);
        return;
    }
    // A string_view need not end in a zero byte, so the length is passed along.
    std::fprintf(stderr, "[deadheat %s] %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
}

}  // namespace

void info(std::string_view line) { write(Level::info, line); }
void warn(std::string_view line) { write(Level::warn, line); }
void error(std::string_view line) { write(Level::error, line); }

Sink setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

const char* levelName(Level level) {
    switch (level) {
        case Level::info:
            return "info";
        case Level::warn:
            return "warn";
        case Level::error:
            return "error";
    }
    return "?";
}

}  // namespace dh::log
