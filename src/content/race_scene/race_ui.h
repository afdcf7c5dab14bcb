// The race scene's canvas, bound to the race controller: the points counter, the driving controls
// with the steering touch area, the power button with its roulette icons, the bonus marker, the
// result canvas with its winners and score pages (rows, stars, box), the no-internet panel with
// its retry and menu buttons, the tutorial pages and the loading screen of the return to the menu.
// Every button calls the controller's handler; every panel starts hidden. Beside the controller's
// own: the start countdown, the standing (place, lap, time, wrong way), the pause and the cover
// that hides the track until the player's car stands on the grid.
#pragma once

namespace dh {

class World;
class adminRace;
class GameObject;
struct SoundClips;

struct RaceUiTrack {
    int laps = 0;      // laps of a loop; 0 = point to point
    int sections = 0;  // route sections of one lap
    const SoundClips* sounds = nullptr;  // countdown beeps; none: a silent countdown
};

// Builds the canvas and sets the controller's UI bindings.
GameObject* buildRaceUi(World& world, adminRace& race, const RaceUiTrack& track);

}  // namespace dh
