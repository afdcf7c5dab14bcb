#include "engine/render/display.h"

#include <SDL.h>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dh {

namespace {

// The GL driver allocates and frees a few megabytes per draw call (a software rasterizer's vertex
// and bin buffers). The allocator's default hands the freed top of its heap back to the kernel
// each time and faults it in again on the next draw: 550 page faults a frame, a quarter of the
// frame on llvmpipe. Keeping up to 32 MB of free heap costs under 2 MB of peak memory.
constexpr int kKeptFreeHeap = 32 << 20;

void keepFreedHeap() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
#endif
}

}  // namespace

std::unique_ptr<Display> Display::open(const Options& options, std::string& error) {
    // The offscreen driver must be chosen before video starts; an explicit SDL_VIDEODRIVER in the
    // environment still wins on screen (x11, wayland).
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    keepFreedHeap();
    // Mouse and touch stay apart: SdlInput maps each itself, so neither is reported twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video start failed: ") + SDL_GetError();
        return nullptr;
    }
    // One extra hold on the GL library, never released: SDL would unload it with the last
    // window, and Mesa's driver unloaded before the process ends takes the record of its
    // allocations along (the sanitizer build then reports them as leaks). Exit frees it all.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("no OpenGL ES library: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The game's frames are drawn straight into the window: it needs a depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!options.offscreen) {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    std::unique_ptr<Display> d(new Display());
    d->offscreen_ = options.offscreen;
    d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!d->window_) {
        error = std::string("window failed: ") + SDL_GetError();
        return nullptr;
    }
    d->context_ = SDL_GL_CreateContext(d->window_);
    if (!d->context_) {
        error = std::string("OpenGL ES 3.0 context failed: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(d->window_, d->context_);
    SDL_GL_SetSwapInterval(!options.offscreen && options.vsync ? 1 : 0);
    if (!options.offscreen) SDL_StartTextInput();
    return d;
}

Display::~Display() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Display::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(1, w);
}

int Display::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(1, h);
}

int Display::windowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return std::max(1, w);
}

int Display::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return std::max(1, h);
}

void Display::resize(int width, int height) { SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height)); }

void Display::setFullscreen(bool on) {
    if (offscreen_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Display::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Display::present() { SDL_GL_SwapWindow(window_); }

}  // namespace dh
