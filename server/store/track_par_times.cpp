#include "server/store/track_par_times.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "server/game/catalogue.h"

namespace dh::server {
namespace {

constexpr std::size_t kMaxTrackFileBytes = 4 << 20;

// The text of a regular track file of at most kMaxTrackFileBytes, or nothing. Opened without
// blocking and checked on the open file, so a FIFO put in the folder cannot hold the start.
std::optional<std::string> readTrackText(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<std::uintmax_t>(info.st_size) <= kMaxTrackFileBytes) {
        // One byte more than fstat saw: a file that grows meanwhile is refused, not read past its size.
        std::string read(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t have = 0;
        for (;;) {
            const ssize_t n = ::read(fd, read.data() + have, read.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) text = read.substr(0, have);
                break;
            }
            have += static_cast<std::size_t>(n);
            if (have == read.size()) break;
        }
    }
    ::close(fd);
    return text;
}

}  // namespace

TrackParTimes TrackParTimes::load(const std::string& folder, double defaultParSeconds) {
    TrackParTimes times;
    times.defaultSeconds_ = defaultParSeconds;
    for (int track = 0; track < kTracks; ++track) {
        const std::string name = (track < 10 ? "0" : "") + std::to_string(track) + ".json";
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;  // no file: the default par, should a season race it
        const std::optional<std::string> text = readTrackText(path);
        if (!text) {
            times.problems_.push_back(name + ": not a readable regular file of at most " +
                                      std::to_string(kMaxTrackFileBytes) + " bytes");
            times.broken_.insert(track);
            continue;
        }
        const nlohmann::json json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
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
