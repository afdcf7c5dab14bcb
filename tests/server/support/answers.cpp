/*
 * Splits answers into strings that outlive the text they came from, and builds the saveRace values
 * in the order they are sent.
 */
#include "server/support/answers.h"

#include "server/support/test_server.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh::server::testing {

std::vector<std::string> parts(const std::string& text, char separator) {
    const auto views = wire::split(text, separator);
    return {views.begin(), views.end()};
}

std::vector<std::string> raceValues(const std::string& deviceId, const std::vector<int>& tracks, int level, int place,
                                    std::int64_t startMs, int points, bool bonus) {
    // The par time belongs to the track, not the level: with tracks {4, 7}, level 1 takes track
    // 7's. A level outside the list throws.
    const double par = testParSeconds(tracks.at(static_cast<std::size_t>(level)));
    return {deviceId,
            wire::formatInt(level),
            wire::formatInt(place),
            wire::formatDouble(static_cast<double>(startMs)),
            wire::formatDouble(par),
            wire::formatInt(points),
            bonus ? "yes" : "no",
            "no",
            "no"};
}

}  // namespace dh::server::testing
