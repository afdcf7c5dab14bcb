#include "engine/render/presenter.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/display.h"

namespace dh {

namespace {

constexpr GLuint64 kNoTimeout = GL_TIMEOUT_IGNORED;
// Frames handed over and not yet shown before show() waits: one on the window's way, one drawn.
constexpr std::size_t kMostWaiting = 2;

}  // namespace

std::unique_ptr<Presenter> Presenter::start(Display& display, bool vsync, std::string& error) {
    if (!display.presentContext()) {
        error = "the display has no context for presenting from a thread";
        return nullptr;
    }
    std::unique_ptr<Presenter> p(new Presenter(display, display.presentContext(), vsync));
    p->thread_ = std::thread([raw = p.get()] { raw->run(); });
    return p;
}

Presenter::Presenter(Display& display, void* context, bool vsync)
    : display_(display), context_(context), vsync_(vsync) {}

Presenter::~Presenter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Presenter::show(GLuint color, int width, int height, int windowWidth, int windowHeight) {
    // Drawn for the other context once the commands so far are done; flushed so that it sees them.
    GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < kMostWaiting; });
    waiting_.push_back(Frame{color, width, height, windowWidth, windowHeight, drawn});
    changed_.notify_all();
}

bool Presenter::reads(GLuint color) const {
    return showing_ == color ||
           std::any_of(waiting_.begin(), waiting_.end(), [&](const Frame& f) { return f.color == color; });
}

void Presenter::waitUntilShown(GLuint color) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !reads(color); });
}

void Presenter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && showing_ == 0; });
}

long long Presenter::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

void Presenter::run() {
    SDL_GL_MakeCurrent(display_.window(), context_);
    SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
    for (;;) {
        Frame f;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
            if (waiting_.empty()) break;  // stopping, and everything handed over is shown
            f = waiting_.front();
            waiting_.pop_front();
            showing_ = f.color;
        }
        changed_.notify_all();  // room for another frame
        showOne(f);
        {
            std::lock_guard lock(mutex_);
            showing_ = 0;
            ++shown_;
        }
        changed_.notify_all();
    }
    SDL_GL_MakeCurrent(display_.window(), nullptr);
}

void Presenter::showOne(const Frame& f) {
    glWaitSync(f.drawn, 0, kNoTimeout);
    glDeleteSync(f.drawn);
    // Framebuffers are not shared between contexts: one of this context's own around the colour.
    GLuint read = 0;
    glGenFramebuffers(1, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.color);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = f.width == f.windowWidth && f.height == f.windowHeight;
    glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.windowWidth, f.windowHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &read);
    // The colour may be drawn into again only once the copy has read it.
    GLsync copied = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    SDL_GL_SwapWindow(display_.window());
    glClientWaitSync(copied, GL_SYNC_FLUSH_COMMANDS_BIT, kNoTimeout);
    glDeleteSync(copied);
}

}  // namespace dh
