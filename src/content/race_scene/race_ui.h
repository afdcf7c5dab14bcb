// The race scene's canvas, bound to the race controller: the points counter, the driving controls
// with the steering touch area, the power button with its roulette icons, the bonus marker, the
// result canvas with its winners and score pages (rows, stars, box), the no-internet panel with
// its retry and menu buttons, the tutorial pages and the loading screen of the return to the menu.
// Every button calls the controller's handler; every panel starts hidden.
#pragma once

namespace dh {

class World;
class adminRace;
class GameObject;

// Builds the canvas and sets the controller's UI bindings.
GameObject* buildRaceUi(World& world, adminRace& race);

}  // namespace dh
