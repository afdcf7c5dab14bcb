/*
 * Swaps in a sink that stores lines; nested captures must end in reverse order.
 */
#include "services/log_capture.h"

namespace dh {

LogCapture::LogCapture() {
    // The sink holds `this`, so the object must stay put.
    previous_ = log::setSink([this](log::Level level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { log::setSink(std::move(previous_)); }

std::string LogCapture::joined() const {
    std::string all;
    for (const Line& line : lines_) {
        all += line.text;
        all += '\n';
    }
    return all;
}

}  // namespace dh
