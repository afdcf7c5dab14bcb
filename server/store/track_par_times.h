// Par times of the tracks, read from the same track files the game builds its race scenes from.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dh::server {

class TrackParTimes {
public:
    // Reads FOLDER/00.json … FOLDER/29.json once; each gives its par time in the top-level number "timer"
    // (seconds, above 0). A missing, unreadable or malformed file leaves its track without a par time, which
    // refuses saveRace on levels raced on it; `problems()` says which and why.
    static TrackParTimes load(const std::string& folder);

    std::optional<double> parSeconds(int track) const;
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::map<int, double> seconds_;
    std::vector<std::string> problems_;
};

}  // namespace dh::server
