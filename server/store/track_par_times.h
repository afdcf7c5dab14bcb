// Par times of the tracks, read from the same track files the game builds its race scenes from.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dh::server {

class TrackParTimes {
public:
    // Reads FOLDER/00.json … FOLDER/29.json once; each gives its par time in the top-level number "timer"
    // (seconds, above 0). A missing folder or file is no error: that track has no file and, should a season
    // race it, `defaultParSeconds`. A file that is unreadable or has no usable "timer" leaves its track with no
    // par time at all (saveRace on it is refused rather than scored against a guess); `problems()` says which
    // and why.
    static TrackParTimes load(const std::string& folder, double defaultParSeconds);

    std::optional<double> parSeconds(int track) const;
    // Tracks whose file gave a par time: the ones seasons are drawn from.
    const std::set<int>& withFiles() const { return withFiles_; }
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::map<int, double> seconds_;
    std::set<int> withFiles_;
    std::set<int> broken_;
    double defaultSeconds_ = 0;
    std::vector<std::string> problems_;
};

}  // namespace dh::server
