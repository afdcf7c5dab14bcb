#include "server/store/track_par_times.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "server/game/catalogue.h"

namespace dh::server {

TrackParTimes TrackParTimes::load(const std::string& folder, double defaultParSeconds) {
    TrackParTimes times;
    times.defaultSeconds_ = defaultParSeconds;
    for (int track = 0; track < kTracks; ++track) {
        const std::string name = (track < 10 ? "0" : "") + std::to_string(track) + ".json";
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;  // no file: the default par, should a season race it
        std::ifstream file(path);
        if (!file || !std::filesystem::is_regular_file(path, error)) {
            times.problems_.push_back(name + ": unreadable");
            times.broken_.insert(track);
            continue;
        }
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
        } catch (const std::exception&) {  // a read error below the parser
            json = nlohmann::json::value_t::discarded;
        }
        if (json.is_discarded() || !json.is_object()) {
            times.problems_.push_back(name + ": not a JSON object");
            times.broken_.insert(track);
            continue;
        }
        const auto timer = json.find("timer");
        if (timer == json.end() || !timer->is_number() || !(timer->get<double>() > 0) ||
            !std::isfinite(timer->get<double>())) {
            times.problems_.push_back(name + ": no positive number \"timer\"");
            times.broken_.insert(track);
            continue;
        }
        times.seconds_[track] = timer->get<double>();
        times.withFiles_.insert(track);
    }
    return times;
}

std::optional<double> TrackParTimes::parSeconds(int track) const {
    if (const auto found = seconds_.find(track); found != seconds_.end()) return found->second;
    if (broken_.count(track) != 0 || track < 0 || track >= kTracks || !(defaultSeconds_ > 0)) return std::nullopt;
    return defaultSeconds_;
}

}  // namespace dh::server
