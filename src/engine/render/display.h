// The SDL window and its OpenGL ES 3.0 context. On screen it is a resizable window; offscreen it
// uses SDL's offscreen video driver with EGL, so it renders on machines without a display (the
// drawable is then exactly the size asked for). One Display per process: it owns SDL's video.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace dh {

class Display {
public:
    struct Options {
        int width = 1280;  // window size in screen coordinates
        int height = 720;
        bool offscreen = false;
        bool fullscreen = false;  // desktop-sized, borderless
        bool vsync = true;        // on-screen only
        std::string title = "Dead Heat";
    };

    // nullptr and a reason in `error` when SDL, the window or the context cannot start.
    static std::unique_ptr<Display> open(const Options& options, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    SDL_Window* window() const { return window_; }
    void* glContext() const { return context_; }
    bool offscreen() const { return offscreen_; }

    // Drawable size in pixels (what the renderer fills and Input reports in).
    int width() const;
    int height() const;
    // Window size in screen coordinates (what SDL's mouse events use); differs on HiDPI screens.
    int windowWidth() const;
    int windowHeight() const;

    // Offscreen: sets the drawable size. On screen: resizes the window.
    void resize(int width, int height);
    void setFullscreen(bool on);
    bool fullscreen() const;
    void present();

private:
    Display() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

}  // namespace dh
