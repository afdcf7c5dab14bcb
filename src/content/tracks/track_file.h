// A track as its file describes it (assets/tracks/NN.json, format in assets/tracks/README.md):
// road size, start pose, laps, and a chain of pieces, each with the section parameters its
// gates hand to the cars. Pure data; the geometry is worked out by layoutTrack (track_layout.h).
#pragma once

#include <string>
#include <vector>

#include "content/tracks/track_items.h"

namespace dh {

enum class PieceType { straight, curve, ramp };

// The scenery a track stands in: skies, ground, props beside the road, light and fog
// (content/themes). `meadow` is the look of a file without a theme.
enum class SceneryTheme { meadow, forest, desert, snow, city, graveyard };
inline constexpr int kSceneryThemeCount = 6;

// The theme's name as a track file writes it.
inline const char* themeName(SceneryTheme t) {
    switch (t) {
        case SceneryTheme::meadow: return "meadow";
        case SceneryTheme::forest: return "forest";
        case SceneryTheme::desert: return "desert";
        case SceneryTheme::snow: return "snow";
        case SceneryTheme::city: return "city";
        case SceneryTheme::graveyard: return "graveyard";
    }
    return "?";
}

// The piece's name as a track file writes it.
inline const char* typeName(PieceType t) {
    switch (t) {
        case PieceType::straight: return "straight";
        case PieceType::curve: return "curve";
        case PieceType::ramp: return "ramp";
    }
    return "?";
}

// What a section gate hands to a car (see the changePoint fields); corridors and lanes are
// computed from the geometry, these are the author's values.
struct SectionParams {
    int lanes = 3;             // lane waypoints across the road; >= 1
    float laneSpread = 0.5f;   // lanes span this fraction of the half width on each side
    float typeCurve = 1.0f;    // steering factor; 1 in a curve = per-car factor
    float rayLength = 15.0f;   // computer cars' search rays, world units
    int timeMin = 0;           // waypoint delay bounds, hundredths of a second
    int timeMax = 0;
    float bonusMin = 0.0f;     // extra steering strength bounds, tenths
    float bonusMax = 0.0f;
    int probability = 100;     // the builder only accepts 100: a gate that does not act
                               // leaves a car's progress behind, and it could never finish
    bool idem = false;         // a car keeps its lane index through this section
    float timerPower = 20.0f;  // upper bound of the power delay, tenths of a second
    float margin = 25.0f;      // degrees added on both sides of the geometric heading range
    float sectionAngle = 30.0f;   // curves: at most this many degrees per section
    float sectionLength = 80.0f;  // straights and ramps: at most this long per section
};

struct TrackPiece {
    PieceType type = PieceType::straight;
    float length = 0.0f;   // straight, ramp: metres along the centre line
    float rise = 0.0f;     // straight: height gained over the piece (negative falls)
    float radius = 0.0f;   // curve: centre-line radius
    float angle = 0.0f;    // curve: degrees turned; positive turns right (heading grows)
    float height = 0.0f;   // ramp: height of the lip of the wedge above the road
    float rampLength = 0.0f;  // ramp: length of the up-slope, from the piece's entry
    SectionParams section;
};

struct TrackFile {
    std::string path;      // where it was read from (for messages)
    std::string name;      // display name
    double timer = 0.0;    // par time, seconds; the server reads it too
    bool loop = false;     // closed circuit raced for `laps`; otherwise point to point
    int laps = 1;
    float roadWidth = 16.0f;
    float wallHeight = 1.2f;
    float wallThickness = 0.6f;
    float bottomDepth = 3.0f;  // the "bottom" ground lies this far below the lowest road point
    float gridLength = 22.0f;  // the grid section behind the start line
    float runOut = 40.0f;      // point to point: road after the finish line
    float startX = 0.0f, startY = 0.0f, startZ = 0.0f;
    float startHeading = 0.0f;  // degrees
    int sky = 0;           // which of the theme's five skies lights the scene
    SceneryTheme theme = SceneryTheme::meadow;
    SectionParams gridSection;  // the grid section's values: the file's defaults, never `idem`
    std::vector<TrackPiece> pieces;
    TrackItems items;           // pickups, pads, ramps, zombie spawners ("items")
};

}  // namespace dh
