// A world set up the way the program sets it up (UI, 3D taps, render settings, sound to a
// recorder) with the showcase loaded, and one offscreen renderer for the whole test program.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/recording_audio_backend.h"
#include "engine/math.h"
#include "engine/render/pixel_image.h"
#include "engine/world.h"

namespace dh {

class Display;
class Renderer;
class RenderSettings;
class UiSystem;
class GameObject;

struct ShowcaseWorld {
    RecordingAudioBackend sound;
    World world;
    UiSystem* ui = nullptr;
    RenderSettings* settings = nullptr;

    explicit ShowcaseWorld(Vec2 screen = {1280, 720});
    GameObject& object(const std::string& path);
    // Press and release at a screen pixel (origin bottom-left), a frame each.
    void tap(const Vec2& screen);
    // Where a UI element's centre is on screen.
    Vec2 onScreen(const std::string& path);
};

// The shared offscreen renderer (its display is opened on first use). Fails the test if the
// machine has no GL at all.
Renderer& offscreenRenderer();
Display& offscreenDisplay();  // 1280 x 720
// Renders the world at its Input screen size and reads the frame back.
PixelImage renderFrame(World& world);
// Keeps the frame as <temp>/deadheat-frames/<name>.png when DH_KEEP_FRAMES is set (for looking at).
void keepFrame(const PixelImage& image, const std::string& name);

// Share of the pixels in [x0, x1) x [y0, y1) for which `test` holds.
template <class Test>
float shareOf(const PixelImage& image, int x0, int y0, int x1, int y1, Test test) {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            if (test(image.pixel(x, y))) ++hits;
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

}  // namespace dh
