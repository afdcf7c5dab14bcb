/*
 * Runs one whole race in a world and turns it into a report. runRace() can first fill the shared
 * Data from the game server; it then loads the track's scene, adds a RaceWatch and steps frames
 * until the race is done, the scene is left or the time limit passes. RaceWatch notes the release,
 * the finish times and the wrecks as they happen, and these are joined at the end with the
 * controller's result. formatRaceReport() turns the finished report into text.
 */
#include "content/race_scene/race_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "content/race_scene/race_scene.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "race/admin_race.h"
#include "race/goal.h"
#include "services/http_client.h"
#include "vehicles/car_variables.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"
#include "wire/request_url.h"

namespace dh {
namespace {

// Watches the cars every physics step: the release and each car's wrecks.
class RaceWatch : public Component {
public:
    adminRace* race = nullptr;
    // Negative until the first car is seen enabled; that moment is the start that finish times
    // count from.
    double releasedAt = -1.0;
    struct Car {
        int respawns = 0;
        int stunWrecks = 0;  // wrecks while stunned by a slick
        bool wrecked = false;
        bool crossed = false;
        double time = 0.0;
    };
    std::map<const CarVariables*, Car> cars;

    void fixedUpdate() override {
        if (!race) return;
        for (CarVariables* c : race->cars) {
            if (releasedAt < 0.0 && c->enabled()) releasedAt = world().now();
            Car& s = cars[c];
            // `wrecked` still holds the state of the step before, so only the change into
            // respawning counts: a car that respawns for 50 steps adds 1, not 50.
            if (c->respawning && !s.wrecked) {
                ++s.respawns;
                // Spun out by a slick into a wall: the wreck is another car's doing.
                if (c->oil) ++s.stunWrecks;
            }
            s.wrecked = c->respawning;
        }
    }
    void crossed(const CarVariables& c) {
        Car& s = cars[&c];
        s.crossed = true;
        s.time = releasedAt < 0.0 ? 0.0 : world().now() - releasedAt;
    }
};

// One request answered before the run goes on: frames run (waiting for the network between
// them) until the answer or 10 s of wall time.
std::optional<std::string> ask(World& w, const std::function<void()>& waitForNetwork, const std::string& endpoint,
                               const std::vector<std::string>& values) {
    HttpClient* http = GameServices::http(w);
    const GameServices* services = GameServices::of(w);
    if (!http || !services) return std::nullopt;
    // Shared with the callback, so an answer that arrives after the time limit still has somewhere
    // valid to be written once this function has returned.
    auto answer = std::make_shared<std::optional<std::string>>();
    http->get(wire::requestUrl(services->config().ServiceBaseUrl, endpoint, values),
              [answer](const std::string& body) { *answer = body; });
    // Measured on the steady clock because world time moves with the frames run here, not with the
    // time the network takes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!*answer && std::chrono::steady_clock::now() < end) {
        if (waitForNetwork) waitForNetwork();
        w.runFrames(1);
    }
    return *answer;
}

}  // namespace

// Gives the track's position in the season's list, not its number: with tracks 4, 7, 2, track 7
// gives 1. A track that isn't listed gives 0, the same as the first one.
int levelOfTrack(int track) {
    const auto level = std::find(Data::seasonTracks.begin(), Data::seasonTracks.end(), track);
    return level == Data::seasonTracks.end() ? 0 : static_cast<int>(level - Data::seasonTracks.begin());
}

// Order matters: the season comes first because the player request carries it and the level is
// looked up in its tracks. Without a season or a player it fails with `error` set; without names
// it goes on. Values stored before a failure stay in Data.
bool prepareRaceProfile(World& w, int track, const std::function<void()>& waitForNetwork, std::string& error) {
    const GameServices* services = GameServices::of(w);
    if (!services) return error = "no game services in the world", false;
    if (Data::user.empty()) Data::user = services->device().deviceId();

    const auto season = ask(w, waitForNetwork, "getSeason", {});
    // The fields are views into the answer's text, so `season` has to outlive them; the same holds
    // for `player` and `names` below.
    const auto seasonFields = season ? wire::split(*season, '/') : std::vector<std::string_view>{};
    const auto number = seasonFields.size() >= 4 ? wire::parseInt(seasonFields[0]) : std::nullopt;
    const auto tracks = seasonFields.size() >= 4 ? wire::parseIntList(seasonFields[3]) : std::nullopt;
    if (!number || !tracks) return error = "the game server gave no season", false;
    Data::season = *number;
    Data::seasonTracks = *tracks;

    const auto player = ask(w, waitForNetwork, "getPlayer", {Data::user, wire::formatInt(Data::season), Data::mod});
    const auto f = player ? wire::split(*player, '/') : std::vector<std::string_view>{};
    // Field 18 is the highest one read, so 19 are required before any index below is used.
    if (f.size() < 19) return error = "the game server gave no player", false;
    // A list that doesn't parse leaves the old one in place, while the single numbers below fall
    // back to a default.
    if (auto board = wire::parseIntList(f[4])) Data::board = *board;
    if (auto cars = wire::parseIntList(f[9])) Data::cars = *cars;
    Data::gender = std::string(f[11]);
    Data::head = wire::parseInt(f[12]).value_or(0);
    Data::body = wire::parseInt(f[6]).value_or(0);
    Data::money = wire::parseInt(f[14]).value_or(0);
    Data::name = f[15].empty() ? std::string("Player") : std::string(f[15]);
    Data::seasonPlayer = wire::parseInt(f[18]).value_or(Data::season);

    // The first owned car, at its level.
    Data::carPlayer = 0;
    Data::levelPlayer = 1;
    // Each entry is a level, by car index: 0, 3, 1 picks car 1 at level 3. With no entry of 1 or
    // more, car 0 at level 1 stays.
    for (std::size_t c = 0; c < Data::cars.size(); ++c)
        if (Data::cars[c] >= 1) {
            Data::carPlayer = static_cast<int>(c);
            Data::levelPlayer = Data::cars[c];
            break;
        }
    Data::level = levelOfTrack(track);
    Data::bonus = false;
    // As the menu picks a race: a garage of at most 5 levels in all races as a beginner.
    int garage = 0;
    for (int level : Data::cars) garage += std::max(level, 0);
    // Above 5 the setting is left as it was, not reset.
    if (garage <= 5) Data::dificulty = -1.5f;

    if (const auto names = ask(w, waitForNetwork, "getNames", {})) {
        const auto records = wire::split(*names, '|');
        // A record's index is its slot, so a short record is skipped without moving later ones up.
        // Stopping before kPlayerSlot keeps that slot for the player, filled in below.
        for (std::size_t i = 0; i < records.size() && i < Data::kPlayerSlot; ++i) {
            const auto r = wire::split(records[i], '/');
            if (r.size() < 4) continue;
            Data::namesR[i] = std::string(r[0]);
            Data::gendersR[i] = std::string(r[1]);
            Data::bodiesR[i] = wire::parseInt(r[2]).value_or(0);
            Data::headsR[i] = wire::parseInt(r[3]).value_or(0);
        }
    }
    const auto me = static_cast<std::size_t>(Data::kPlayerSlot);
    Data::namesR[me] = Data::name;
    Data::gendersR[me] = Data::gender;
    Data::headsR[me] = Data::head;
    Data::bodiesR[me] = Data::body;
    return true;
}

RaceRunReport runRace(World& w, const RaceRunOptions& o) {
    RaceRunReport report;
    if (o.prepareProfile && !prepareRaceProfile(w, o.track, o.waitForNetwork, report.error)) return report;
    // The flag is static and outlives the run, so each return from here on puts the old value back
    // first.
    const bool autopilot = adminRace::autopilot;
    adminRace::autopilot = o.autopilot;
    if (!w.scenes().loadScene(raceSceneName(o.track))) {
        adminRace::autopilot = autopilot;
        report.error = "no race scene " + raceSceneName(o.track);
        return report;
    }
    // Kept to compare with adminRace::admin later: once the two differ, the scene has gone and
    // `race` must no longer be used.
    adminRace* race = adminRace::admin;
    Goal* goal = w.findComponent<Goal>();
    if (!race || !goal) {
        adminRace::autopilot = autopilot;
        report.error = "the race scene has no race controller or finish line";
        return report;
    }
    report.par = race->timer;
    auto* watch = w.createObject("race watch")->addComponent<RaceWatch>();
    watch->race = race;
    goal->onFinish = [watch](CarVariables& c) { watch->crossed(c); };

    const double start = w.now();
    // In simulated seconds: with a par of 60 the default is 4 * 60 + 120 = 360. The time that
    // `drive` uses counts too, as `start` is taken before it.
    const double limit = o.limitSeconds > 0.0 ? o.limitSeconds : 4.0 * race->timer + 120.0;
    if (o.drive && !o.drive(w, report.error)) {
        adminRace::autopilot = autopilot;
        if (report.error.empty()) report.error = "the automation stopped";
        return report;
    }
    HttpClient* http = GameServices::http(w);
    while (w.now() - start < limit) {
        if (adminRace::admin != race) break;  // the scene went away (a script may have left it)
        report.evaluated = race->position > 0 && race->ready;
        report.noInternet = race->panelNoInternet && race->panelNoInternet->activeSelf();
        // Done when the result is in (or cannot come) and the whole field is in.
        if ((report.evaluated || report.noInternet) && race->carsRuning.empty()) break;
        if (o.waitForNetwork && http && http->inFlight() > 0) o.waitForNetwork();
        w.runFrames(1);
        if (o.eachFrame) o.eachFrame(w);
    }
    adminRace::autopilot = autopilot;
    // Checked before anything more is read through `race` or `watch`, since both may have gone
    // with the scene.
    if (adminRace::admin != race) {
        report.error = "the race scene was left before its result";
        return report;
    }
    report.simulated = w.now() - start;
    report.released = watch->releasedAt >= 0.0;
    report.finished = race->position > 0;
    report.place = race->position;
    report.points = race->score;
    report.reward = race->reward;
    for (GameObject* s : race->stars) report.stars += s && s->activeSelf();
    if (race->TextWinTime) report.raceTime = race->TextWinTime->text;
    if (race->TextWinTotalScore) report.total = wire::parseInt(race->TextWinTotalScore->text).value_or(0);
    // Rows follow the order of `winers`, and formatRaceReport() numbers the places from that order
    // alone.
    for (CarVariables* c : race->winers) {
        const RaceWatch::Car& s = watch->cars[c];
        RaceRunRow row;
        row.number = c->number;
        // The clamp keeps the index inside namesR: a number below 0 takes slot 0 and one above
        // kPlayerSlot takes the player's.
        row.name = Data::namesR[static_cast<std::size_t>(std::clamp(c->number, 0, Data::kPlayerSlot))];
        row.crossed = s.crossed;
        row.time = s.time;
        row.respawns = s.respawns;
        row.wreckedByOthers = c->tally.hitByMissiles + s.stunWrecks;
        row.pickups = c->tally.pickups;
        row.missiles = c->tally.missiles;
        row.slicks = c->tally.slicks;
        row.turbos = c->tally.turbos;
        row.wrecks = c->tally.missileWrecks;
        row.stuns = c->tally.slickStuns;
        row.zombies = c->tally.zombies;
        report.rows.push_back(row);
    }
    if (!report.evaluated && report.error.empty())
        report.error = report.noInternet ? "the result could not be saved (no-internet panel)"
                                         : "no result within " + wire::formatDouble(limit) + " s";
    return report;
}

std::string formatRaceReport(const RaceRunReport& r) {
    std::ostringstream out;
    int place = 0;
    for (const RaceRunRow& row : r.rows) {
        char time[32];
        // Both texts are 10 characters wide for times that fit the field, so the columns after
        // them line up.
        if (row.crossed)
            std::snprintf(time, sizeof time, "%8.2f s", row.time);
        else
            std::snprintf(time, sizeof time, "  ranked  ");
        char line[256];
        std::snprintf(line, sizeof line,
                      "%d. %-14s %s  respawns %d (%d by others)  pickups %d  powers %d (missiles %d, slicks %d, turbos %d)  wrecks %d  "
                      "stuns %d  zombies %d%s\n",
                      ++place, row.name.c_str(), time, row.respawns, row.wreckedByOthers, row.pickups, row.missiles + row.slicks + row.turbos,
                      row.missiles, row.slicks, row.turbos, row.wrecks, row.stuns, row.zombies,
                      row.number == Data::kPlayerSlot ? "  (player)" : "");
        out << line;
    }
    out << "place " << r.place << ", points " << r.points << ", time " << (r.raceTime.empty() ? "-" : r.raceTime) << ", stars " << r.stars
        << ", reward " << r.reward << ", par " << r.par << " s, " << wire::formatDouble(r.simulated)
        << " s simulated\n";
    if (!r.error.empty()) out << "error: " << r.error << "\n";
    return out.str();
}

}  // namespace dh
