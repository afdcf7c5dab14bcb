// What a run that draws needs beyond the headless game: the display, the renderer, the developer
// overlay, the sound device and the window's input events. It is built as a module of its own
// (libdeadheat_frontend.so next to the program) and loaded only by window and offscreen runs, so
// a headless run maps none of the window, GL or sound libraries.
#pragma once

#include <memory>
#include <string>

#include "engine/render/frame_stats.h"
#include "engine/render/pixel_image.h"

namespace dh {

class World;
class AudioBackend;

class Frontend {
public:
    struct Options {
        int width = 1280;  // window size, or the offscreen frame, in pixels
        int height = 720;
        bool offscreen = false;
        bool fullscreen = false;
        bool overlay = false;  // window: the developer overlay shown from the start
        bool sound = false;    // window: open the sound device (a run without one goes on muted)
        bool vsync = true;     // window: wait for the display's refresh at present
        std::string fontFile;
        int msaaSamples = -1;  // anti-aliasing of the 3D pass; 0 = none, -1 = 4 but none in software GL
    };
    struct Events {
        bool quit = false;
    };

    virtual ~Frontend() = default;

    // Drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The sound device, or nullptr (muted, offscreen, or none opened).
    virtual AudioBackend* audio() = 0;

    // Window: feeds SDL's events into the world's input; the overlay and fullscreen keys are
    // handled here.
    virtual Events pollEvents(World& world) = 0;
    // Renders the world into the window's frame, kept for present and screenshots.
    virtual void render(const World& world, int width, int height) = 0;
    // Waits until the GPU has drawn every frame so far.
    virtual void finishFrame() = 0;
    // Shows the last frame on the window (offscreen: its surface); `frameMs` is the wall time since
    // the previous present. Returns with at most this frame and the one before it still drawing.
    virtual void present(double frameMs) = 0;
    // What the last rendered frame drew and cost.
    virtual FrameStats lastFrame() const = 0;
    // Writes the last frame as a PNG.
    virtual bool writeScreenshot(const std::string& file, std::string& error) = 0;
    // Renders a world of the game's own pictures (the track pictures) into a frame of width x
    // height, without the overlay, and reads it back. The next render() draws the game again.
    virtual PixelImage renderPicture(const World& world, int width, int height) = 0;
    // What decides how those pictures look besides the scene: the 3D pass's samples and whether
    // the rasterizer is a software one (its texture filtering is coarser). Kept pictures are
    // keyed by it.
    virtual std::string pictureLook() const = 0;
};

// Loads the module and opens the frontend; nullptr and a reason in `error` when the module, the
// display or the renderer cannot start.
std::unique_ptr<Frontend> openFrontend(const Frontend::Options& options, std::string& error);

}  // namespace dh

// The module's one entry point (C linkage, looked up with dlsym).
extern "C" dh::Frontend* dhOpenFrontend(const dh::Frontend::Options* options, std::string* error);
