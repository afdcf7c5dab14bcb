// A whole race run without a player, for development (deadheat --race N [--autopilot]
// [--headless]), the race integration tests and the throughput benchmark. It readies the profile
// for the track against the game server (season, player, opponents, the level that races this
// track), loads the race scene, runs it to the evaluated result and reports each car's finish.
//
// Needs in the world: GameServices, HttpPollSystem, the asset loader with the car assets, and the
// race scenes registered (registerRaceScenes). The clock runs frame by frame as fast as it can;
// while a server request is open it waits for the network between frames (`waitForNetwork`), so a
// fast virtual clock never times out a real server.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dh {

class World;

struct RaceRunOptions {
    int track = 0;
    bool autopilot = true;          // the computer driver drives the player's car
    bool prepareProfile = true;     // season, player, opponents and level from the server first
    double limitSeconds = 0.0;      // simulated seconds from the scene load; 0 = 4 x par + 120
    std::function<void()> waitForNetwork;  // between frames while requests are open; none: no wait
    std::function<void(World&)> eachFrame;  // called after every frame (screenshots, probes)
    // Called once after the scene load, before the run goes on to the result: drives the race on
    // the clock (an automation script). False stops the run with `error`.
    std::function<bool(World&, std::string& error)> drive;
};

struct RaceRunRow {
    int number = 0;          // racer number, 7 = the player
    std::string name;
    bool crossed = false;    // crossed the line itself (not ranked where it stood)
    double time = 0.0;       // seconds from the release to its crossing (0 when ranked)
    int respawns = 0;
    int wreckedByOthers = 0; // of those respawns, wrecks by another car's missile or while its slick stunned the car
    // What it did with the track objects.
    int pickups = 0;        // pickups taken
    int missiles = 0;       // powers used: missiles fired,
    int slicks = 0;         //   slicks dropped,
    int turbos = 0;         //   speed powers fired
    int wrecks = 0;         // cars its missiles wrecked
    int stuns = 0;          // other cars its slicks stunned
    int zombies = 0;        // zombies run over
};

struct RaceRunReport {
    bool released = false;   // the eight cars were let go
    bool finished = false;   // the player's car crossed the line
    bool evaluated = false;  // the server's answer was evaluated (the return to the menu opened)
    bool noInternet = false; // the no-internet panel came up
    int place = 0;
    int points = 0;          // the player's points from the track objects
    int total = 0;           // the score page's total
    int stars = 0;
    int reward = 0;
    std::string raceTime;    // as the score page shows it
    double par = 0.0;
    double simulated = 0.0;  // virtual seconds run
    std::vector<RaceRunRow> rows;  // finishing order
    std::string error;
};

RaceRunReport runRace(World& world, const RaceRunOptions& options);

// The profile a development race needs, from the game server: season, player (created when new),
// the first owned car, opponents, and the level of this season that races `track` (the server
// checks that pair when the result is saved). Runs frames until each answer. For a windowed
// --race N: call this, then load raceSceneName(N).
bool prepareRaceProfile(World& world, int track, const std::function<void()>& waitForNetwork, std::string& error);

// The first level of this season that races `track` (the server checks the pair); 0 when none.
int levelOfTrack(int track);

// Finishing order, one line per car: place, name, time, respawns and what it did with the track
// objects; then place, points, stars and reward.
std::string formatRaceReport(const RaceRunReport& report);

}  // namespace dh
