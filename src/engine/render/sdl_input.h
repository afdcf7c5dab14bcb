// Feeds SDL's mouse, touch, keyboard and window events into the engine: presses and moves into
// Input (window pixels, origin bottom-left, y up; the mouse counts as finger -1), typed text and
// Backspace / Enter into the focused UI input field, and size changes into Input's screen size.
// Keys that belong to the program (overlay, fullscreen) come back as requests.
#pragma once

#include <SDL.h>

#include <map>

#include "engine/math.h"

namespace dh {

class World;
class Display;

class SdlInput {
public:
    struct Requests {
        bool quit = false;
        bool toggleOverlay = false;     // F1 or `
        bool toggleFullscreen = false;  // F11
    };

    SdlInput(World& world, const Display& display);
    void handle(const SDL_Event& event, Requests& requests);
    // Sets Input's screen size from the display (at start and after a resize).
    void syncScreenSize();

private:
    Vec2 fromWindow(int x, int y) const;
    Vec2 fromTouch(float x, float y) const;
    int fingerFor(SDL_FingerID id, bool create);

    World& world_;
    const Display& display_;
    std::map<SDL_FingerID, int> fingers_;  // SDL's ids -> small ids from 0, reused when free
};

}  // namespace dh
