// The loading screen's look: a dark full-screen panel with "Loading" in the middle. The window
// shows it from its first frame while the content is made, and the race covers its track with it
// until the player's car stands on the grid.
#pragma once

#include <string>

namespace dh {

class World;
class GameObject;

// A panel of the 1920 x 1080 canvas named `name` under `canvas`, shown.
GameObject* buildLoadingPanel(World& world, GameObject* canvas, const std::string& name);
// A canvas holding only the loading panel (a world of its own for the window's first frame).
GameObject* buildLoadingCanvas(World& world);

}  // namespace dh
