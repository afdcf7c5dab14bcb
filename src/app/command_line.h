// Everything the deadheat program can be told on its command line. Every flag is defined in
// command_line.cpp, so a new one is added there and here only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "content/menu_scene/menu_scene.h"
#include "services/config_loader.h"

namespace dh {

enum class RunMode {
    Window,     // an SDL window on the desktop, the clock following wall time
    Offscreen,  // rendered without a display (screenshots); the clock runs as fast as it can
    Headless,   // no renderer at all; the clock runs as fast as it can
};

struct AppOptions {
    RunMode mode = RunMode::Window;
    int width = 1280;  // window, or offscreen frame, in pixels
    int height = 720;
    bool fullscreen = false;
    bool overlay = false;  // start with the developer overlay shown
    bool mute = false;
    std::string screenshot;  // PNG written at `at`
    std::optional<double> at;  // seconds of game time: take the screenshot, then quit
    std::string script;        // automation: JSON lines (offscreen and headless)
    std::string scene = kMenuScene;  // the game starts in the menu
    std::uint64_t seed = 1;  // the world's random seed
    std::string configFile;  // empty: the user's config.json when present
    ConfigOverrides config;  // --server and friends
    std::optional<int> race;  // development: build track N and race it at once
    bool autopilot = false;   // development: the computer driver drives the player's car
    int msaa = -1;  // multisamples of the 3D pass; 0 = none, -1 = 4 but none in software GL
    int benchmarkFrames = 0;  // with --race and --offscreen: render this many frames, print their times
    std::string trackPictures;  // offscreen: make every track's picture in this folder, then quit
};

struct ParsedCommandLine {
    std::optional<AppOptions> options;  // empty: do not run
    int exitCode = 0;                   // when not running: 0 after --help, 2 after an error
};

// Prints help or errors itself (stdout / stderr).
ParsedCommandLine parseCommandLine(int argc, char** argv);

}  // namespace dh
