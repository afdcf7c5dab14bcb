// The frontend on SDL2: the display (window or offscreen EGL), the GLES renderer, the developer
// overlay and the sound device. Built into libdeadheat_frontend.so only.
#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <optional>

#include "app/frontend.h"
#include "engine/audio/sdl_audio_backend.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/display.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_input.h"
#include "engine/world.h"
#include "services/log.h"

namespace dh {

namespace {

class SdlFrontend : public Frontend {
public:
    bool open(const Options& o, std::string& error) {
        Display::Options d;
        d.width = o.width;
        d.height = o.height;
        d.offscreen = o.offscreen;
        d.fullscreen = o.fullscreen;
        d.vsync = o.vsync;
        display_ = Display::open(d, error);
        if (!display_) return false;
        Renderer::Options r;
        r.fontFile = o.fontFile;
        r.msaaSamples = o.msaaSamples;
        renderer_ = Renderer::create(r, error);
        if (!renderer_) return false;
        if (o.offscreen) return true;
        overlay_ = std::make_unique<DevOverlay>(display_->window(), display_->glContext());
        overlay_->setVisible(o.overlay);
        if (o.sound) {
            std::string why;
            audio_ = SdlAudioBackend::open(why);
            if (!audio_) log::warn("playing without sound: " + why);
        }
        return true;
    }

    // Bottom-up: the overlay and renderer before the GL context they use; SDL last.
    ~SdlFrontend() override {
        input_.reset();
        overlay_.reset();
        if (inFlight_) glDeleteSync(inFlight_);
        renderer_.reset();
        display_.reset();
        audio_.reset();
        SDL_Quit();
    }

    int width() const override { return display_->width(); }
    int height() const override { return display_->height(); }
    AudioBackend* audio() override { return audio_.get(); }

    Events pollEvents(World& world) override {
        if (!input_) input_.emplace(world, *display_);
        Events events;
        SDL_Event e;
        SdlInput::Requests requests;
        while (SDL_PollEvent(&e)) {
            if (overlay_ && overlay_->handle(e)) continue;
            input_->handle(e, requests);
        }
        if (requests.toggleOverlay && overlay_) overlay_->toggle();
        if (requests.toggleFullscreen) display_->setFullscreen(!display_->fullscreen());
        events.quit = requests.quit;
        return events;
    }

    void render(const World& world, int w, int h) override {
        if (overlay_) renderer_->overlay = [this, &world] { overlay_->draw(world, renderer_->stats()); };
        // A frame of another size than the window's (a script's screen size) is drawn apart.
        if (w == display_->width() && h == display_->height())
            renderer_->renderToWindow(world, w, h);
        else
            renderer_->render(world, w, h);
        renderer_->overlay = nullptr;
    }

    void finishFrame() override { glFinish(); }

    void present(double frameMs) override {
        renderer_->present(display_->width(), display_->height());
        display_->present();
        // At most one frame waits behind the one being drawn. Where the swap does not wait for the
        // drawing (an offscreen surface), the driver would queue frames without end; where it does
        // (a window on a software rasterizer), this returns at once.
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (inFlight_) {
            glClientWaitSync(inFlight_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
            glDeleteSync(inFlight_);
        }
        inFlight_ = drawn;
        if (overlay_) overlay_->recordFrame(frameMs);
    }

    FrameStats lastFrame() const override { return renderer_->stats(); }

    bool writeScreenshot(const std::string& file, std::string& error) override {
        return writePng(file, renderer_->readPixels(), error);
    }

    PixelImage renderPicture(const World& world, int w, int h) override {
        renderer_->render(world, w, h);
        return renderer_->readPixels();
    }

    std::string pictureLook() const override {
        return "samples " + std::to_string(renderer_->multisamples()) +
               (renderer_->softwareRasterizer() ? ", software" : ", gpu");
    }

private:
    std::unique_ptr<SdlAudioBackend> audio_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DevOverlay> overlay_;
    std::optional<SdlInput> input_;
    GLsync inFlight_ = nullptr;  // the frame presented before the last one
    static constexpr GLuint64 kFrameWaitNs = 2'000'000'000;
};

}  // namespace

}  // namespace dh

extern "C" __attribute__((visibility("default"))) dh::Frontend* dhOpenFrontend(const dh::Frontend::Options* options,
                                                                                std::string* error) {
    auto frontend = std::make_unique<dh::SdlFrontend>();
    if (!frontend->open(*options, *error)) return nullptr;
    return frontend.release();
}
