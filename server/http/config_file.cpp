/*
 * Reads a JSON settings file over the values a config already holds. applyConfigFile parses the
 * whole file and checks the root keys first, then copies the keys that are present through `read`,
 * turning days and hours into milliseconds on the way. Bad input ends in an exception, and keys
 * copied before it stay changed, so the config is half applied after a throw.
 */
#include "server/http/config_file.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <stdexcept>

#include "wire/number_text.h"

namespace dh::server {

namespace {

using nlohmann::json;

// Rejecting unknown keys makes a misspelt setting an error instead of a silently kept default. A
// key newly read in applyConfigFile must also join the set passed here, or files that use it fail.
void checkKeys(const json& object, const std::set<std::string>& known, const std::string& where) {
    if (!object.is_object()) throw std::runtime_error(where + " must be a JSON object");
    for (const auto& [key, value] : object.items()) {
        if (known.count(key) == 0) throw std::runtime_error("unknown key \"" + key + "\" in " + where);
    }
}

template <class T>
void read(const json& object, const char* key, T& into) {
    if (const auto found = object.find(key); found != object.end()) {
        try {
            into = found->get<T>();
        } catch (const json::exception&) {
            // Turned into a runtime_error that names the key, which is the type applyConfigFile
            // promises its callers.
            throw std::runtime_error(std::string("wrong type for \"") + key + "\"");
        }
    }
}

}  // namespace

bool parseListen(const std::string& text, std::string& host, int& port) {
    // The last colon splits the text, so "[::1]:8080" gives the host "[::1]". An empty host is
    // refused; port 0 is accepted.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const auto number = wire::parseInt(std::string_view(text).substr(colon + 1));
    if (!number || *number < 0 || *number > 65535) return false;
    // Both outputs are written after the checks, so a false return leaves them unchanged.
    host = text.substr(0, colon);
    port = *number;
    return true;
}

void applyConfigFile(const std::string& path, GameServerConfig& config) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read config file " + path);
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // line tests.
    const json root = json::parse(file, nullptr, false);
    if (root.is_discarded()) throw std::runtime_error("config file " + path + " is not valid JSON");
    checkKeys(root,
              {"listen", "db", "dbSchema", "tlsCert", "tlsKey", "tracks", "threads", "ioThreads", "idleMs", "headMs",
               "maxConnections", "trustedProxies", "rateLimit", "purchases", "season", "start",
               "moneyPacks", "maxRacePoints", "raceStartMaxAgeMs", "defaultParSeconds"},
              "the config file");

    std::string listen;
    read(root, "listen", listen);
    if (!listen.empty() && !parseListen(listen, config.host, config.port)) {
        throw std::runtime_error("\"listen\" must be host:port");
    }
    read(root, "db", config.database);
    read(root, "dbSchema", config.databaseSchema);
    read(root, "tlsCert", config.tlsCert);
    read(root, "tlsKey", config.tlsKey);
    read(root, "tracks", config.tracksFolder);
    read(root, "threads", config.http.workerThreads);
    read(root, "ioThreads", config.http.ioThreads);
    read(root, "idleMs", config.http.idleMs);
    read(root, "headMs", config.http.headMs);
    read(root, "maxConnections", config.http.maxConnections);
    read(root, "trustedProxies", config.trustedProxies);
    if (const auto pace = root.find("rateLimit"); pace != root.end()) {
        checkKeys(*pace, {"devicePerSecond", "deviceBurst", "addressPerSecond", "addressBurst"}, "\"rateLimit\"");
        read(*pace, "devicePerSecond", config.devicePace.perSecond);
        read(*pace, "deviceBurst", config.devicePace.burst);
        read(*pace, "addressPerSecond", config.addressPace.perSecond);
        read(*pace, "addressBurst", config.addressPace.burst);
        // The merged limits are checked, not just the keys in the file, so a rate given alone is
        // tested with the burst already in the config. A rate of 5 with a burst of 0 is refused; a
        // rate of 0 passes with any burst.
        for (const RateLimit& r : {config.devicePace, config.addressPace}) {
            if (r.perSecond < 0 || (r.perSecond > 0 && r.burst < 1)) {
                throw std::runtime_error("\"rateLimit\": rates are 0 (off) or more, bursts at least 1");
            }
        }
    }
    std::string purchases;
    read(root, "purchases", purchases);
    // `purchaseGrants` stays as it was when the key is missing or empty.
    if (purchases == "sandbox") config.game.purchaseGrants = true;
    else if (purchases == "production") config.game.purchaseGrants = false;
    else if (!purchases.empty()) throw std::runtime_error("\"purchases\" is sandbox or production");
    read(root, "moneyPacks", config.game.moneyPacks);
    read(root, "maxRacePoints", config.game.maxRacePoints);
    read(root, "raceStartMaxAgeMs", config.game.raceStartMaxAgeMs);
    read(root, "defaultParSeconds", config.game.defaultParSeconds);
    // With a par time that is not positive, timeScore would give 0 for every race.
    if (!(config.game.defaultParSeconds > 0)) throw std::runtime_error("\"defaultParSeconds\" must be above 0");

    if (const auto season = root.find("season"); season != root.end()) {
        checkKeys(*season,
                  {"firstStartMs", "lengthDays", "tracks", "trackSeed", "lowestAppVersion", "groupsCloseHoursBeforeEnd",
                   "groupOpenHours"},
                  "\"season\"");
        SeasonConfig& s = config.game.season;
        read(*season, "firstStartMs", s.firstStartMs);
        // The present length, in days, serves as the default when the key is absent. Fractions are
        // allowed: 0.5 becomes 43,200,000 ms.
        double days = static_cast<double>(s.lengthMs) / 86'400'000.0;
        read(*season, "lengthDays", days);
        if (!(days > 0)) throw std::runtime_error("\"lengthDays\" must be above 0");
        s.lengthMs = static_cast<std::int64_t>(days * 86'400'000.0);
        // Not the root key of the same name, which is a folder: this is a list of numbers, and it
        // replaces the whole pool.
        read(*season, "tracks", s.trackPool);
        if (s.trackPool.empty()) throw std::runtime_error("\"tracks\" needs at least one track number");
        for (const int t : s.trackPool) {
            // A bad number stops the loading here, whereas drawSeasonTracks would drop a negative
            // one without a word.
            if (t < 0 || t > 29) throw std::runtime_error("\"tracks\" holds track numbers 0 to 29");
        }
        read(*season, "trackSeed", s.trackSeed);
        read(*season, "lowestAppVersion", s.lowestAppVersion);
        // Hours may be fractions as well, 1.5 giving 5,400,000 ms.
        double closeHours = static_cast<double>(s.groupsCloseBeforeEndMs) / 3'600'000.0;
        read(*season, "groupsCloseHoursBeforeEnd", closeHours);
        s.groupsCloseBeforeEndMs = static_cast<std::int64_t>(closeHours * 3'600'000.0);
        double openHours = static_cast<double>(s.groupOpenMs) / 3'600'000.0;
        read(*season, "groupOpenHours", openHours);
        s.groupOpenMs = static_cast<std::int64_t>(openHours * 3'600'000.0);
    }
    if (const auto start = root.find("start"); start != root.end()) {
        checkKeys(*start, {"car", "money", "boxes", "bags"}, "\"start\"");
        read(*start, "car", config.game.kit.car);
        read(*start, "money", config.game.kit.money);
        // Sets `boxes1`; the file has no key for a starting number of season boxes.
        read(*start, "boxes", config.game.kit.boxes1);
        read(*start, "bags", config.game.kit.bags);
    }
}

}  // namespace dh::server
