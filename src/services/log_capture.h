// Test helper: while alive, collects every log line instead of printing it.
#pragma once

#include <string>
#include <vector>

#include "services/log.h"

namespace dh {

class LogCapture {
public:
    struct Line {
        log::Level level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();  // puts the previous sink back
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    std::string joined() const;  // every line's text, each ending in '\n'
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    log::Sink previous_;
};

}  // namespace dh
