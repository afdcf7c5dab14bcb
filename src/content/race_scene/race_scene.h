// The race scenes: "raceN" for every track file assets/tracks/NN.json. A scene holds the track
// (content/tracks), the podium, the race camera, the sun and sky, the race UI and the race
// controller adminRace with every binding, in that order of creation.
//
// Needs in the world: the asset-loading system with the car assets registered (registerCarAssets)
// and, for a race to start, the game services and an HTTP client (GameServices, HttpPollSystem).
// The physics system is installed by the builder if missing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/tracks/track_layout.h"

namespace dh {

class World;
struct SoundClips;
struct MusicClips;

struct RaceSceneContent {
    std::shared_ptr<const SoundClips> sounds;  // button click, roulette tick, track objects; none: silent
    std::shared_ptr<const MusicClips> music;   // the race music; none: silent
};

inline constexpr int kTrackCount = 30;

std::string raceSceneName(int track);  // "race7"

// Reads and checks every track file that exists and registers its scene. A file that is refused
// registers nothing and stops no other; its error (file and piece, one line) is logged and returned.
// `folder`: where the NN.json files are; empty = assets/tracks of the source tree. `only`: that
// track alone (a development race that ends with its result reads no other file).
std::vector<std::string> registerRaceScenes(World& world, const RaceSceneContent& content = {},
                                            const std::string& folder = {}, std::optional<int> only = {});

// Registers the scene of one laid-out track.
void registerRaceScene(World& world, int track, std::shared_ptr<const TrackLayout> layout,
                       const RaceSceneContent& content = {});

// Builds the race scene of `layout` into the world now (a scene builder calls it).
void buildRaceScene(World& world, int track, const TrackLayout& layout, const RaceSceneContent& content = {});

}  // namespace dh
