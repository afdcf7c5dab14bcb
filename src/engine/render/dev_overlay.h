// The developer overlay (Dear ImGui): frame time with a short history, what the last frame drew,
// and the world's object, component, tween and timer counts. Hidden until toggled.
#pragma once

#include <SDL.h>

#include <array>

#include "engine/render/frame_stats.h"

namespace dh {

class World;

class DevOverlay {
public:
    // Needs the display's window and current GL context.
    DevOverlay(SDL_Window* window, void* glContext);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    void toggle() { visible_ = !visible_; }

    // True when the overlay takes the event (the pointer is over one of its windows); the game
    // should then not see it.
    bool handle(const SDL_Event& event);
    // Records one frame's wall time (milliseconds between presented frames).
    void recordFrame(double milliseconds);
    // Draws into the bound framebuffer; call from Renderer::overlay.
    void draw(const World& world, const FrameStats& stats);

private:
    bool visible_ = false;
    std::array<float, 120> frameMs_{};
    size_t next_ = 0;
};

}  // namespace dh
