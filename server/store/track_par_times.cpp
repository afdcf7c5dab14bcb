#include "server/store/track_par_times.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

#include "server/game/catalogue.h"

namespace dh::server {

TrackParTimes TrackParTimes::load(const std::string& folder) {
    TrackParTimes times;
    for (int track = 0; track < kTracks; ++track) {
        const std::string name = (track < 10 ? "0" : "") + std::to_string(track) + ".json";
        std::ifstream file(folder + "/" + name);
        if (!file) {
            times.problems_.push_back(name + ": missing");
            continue;
        }
        const nlohmann::json json = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded() || !json.is_object()) {
            times.problems_.push_back(name + ": not a JSON object");
            continue;
        }
        const auto timer = json.find("timer");
        if (timer == json.end() || !timer->is_number() || !(timer->get<double>() > 0) ||
            !std::isfinite(timer->get<double>())) {
            times.problems_.push_back(name + ": no positive number \"timer\"");
            continue;
        }
        times.seconds_[track] = timer->get<double>();
    }
    return times;
}

std::optional<double> TrackParTimes::parSeconds(int track) const {
    const auto found = seconds_.find(track);
    if (found == seconds_.end()) return std::nullopt;
    return found->second;
}

}  // namespace dh::server
