#include "app/game_app.h"

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/automation_script.h"
#include "app/embedded_server.h"
#include "content/fonts.h"
#include "content/showcase/showcase_scene.h"
#include "content/sound_clips.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_mixer_audio_backend.h"
#include "engine/http_poll_system.h"
#include "engine/input.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/display.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_input.h"
#include "engine/render_model/render_settings.h"
#include "engine/render_model/tap_picker.h"
#include "engine/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "services/config_loader.h"
#include "services/curl_http_client.h"
#include "services/log.h"
#include "services/user_folders.h"

namespace dh {

namespace {

constexpr double kMaxCatchUp = 0.25;  // seconds of wall time one loop turn may advance the game

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    world_.reset();  // components first: they may still hold sounds and sprites
    overlay_.reset();
    renderer_.reset();
    display_.reset();
    audio_.reset();
    SDL_Quit();
}

bool GameApp::start(std::string& error) {
    // Configuration: defaults, the config file, then the command line.
    const bool fileGiven = !options_.configFile.empty();
    const ConfigResult config = loadConfig(fileGiven ? std::filesystem::path(options_.configFile) : defaultConfigFile(),
                                           fileGiven, options_.config);
    if (!config.ok()) {
        error = config.error;
        return false;
    }
    serviceBaseUrl_ = config.config.ServiceBaseUrl;
    if (serviceBaseUrl_.empty()) {
        // No remote server named: play against one started in this process.
        std::string why;
        server_ = EmbeddedServer::start(userDataFolder(), why);
        if (server_)
            serviceBaseUrl_ = server_->baseUrl();
        else
            log::warn("no game server: " + why);
    }

    if (options_.mode != RunMode::Headless) {
        Display::Options d;
        d.width = options_.width;
        d.height = options_.height;
        d.offscreen = options_.mode == RunMode::Offscreen;
        d.fullscreen = options_.fullscreen;
        display_ = Display::open(d, error);
        if (!display_) return false;
        Renderer::Options r;
        r.fontFile = kFontRegular;
        renderer_ = Renderer::create(r, error);
        if (!renderer_) return false;
    }
    if (options_.mode == RunMode::Window) {
        overlay_ = std::make_unique<DevOverlay>(display_->window(), display_->glContext());
        overlay_->setVisible(options_.overlay);
        renderer_->overlay = [this] { overlay_->draw(*world_, renderer_->stats()); };
        if (!options_.mute) {
            std::string why;
            audio_ = SdlMixerAudioBackend::open(why);
            if (!audio_) log::warn("playing without sound: " + why);
        }
    }

    // The world and its systems, in the order they run each frame: server answers and asset
    // completions first, then the UI's pointer events, so handlers see a whole frame's input.
    world_ = std::make_unique<World>(options_.seed);
    http_ = std::make_unique<CurlHttpClient>();
    world_->addSystem<HttpPollSystem>(*http_);
    catalog_ = std::make_unique<AssetCatalog>();
    world_->addSystem<CatalogAssetLoader>(*world_, *catalog_);
    auto* ui = world_->addSystem<UiSystem>(*world_);
    world_->addSystem<TapPicker>(*world_)->attach(*ui);
    world_->addSystem<RenderSettings>();
    world_->addSystem<AudioSystem>(audio_.get());
    world_->input().setScreenSize(display_ ? display_->width() : options_.width,
                                  display_ ? display_->height() : options_.height);
    // Offscreen frames are the size asked for, whatever the offscreen window reports.
    if (options_.mode == RunMode::Offscreen) world_->input().setScreenSize(options_.width, options_.height);

    // Content: the scenes the game can open.
    registerShowcaseScene(*world_, std::make_shared<const SoundClips>(synthesizeSoundClips()));
    if (!world_->scenes().loadScene(options_.scene)) {
        error = "no scene \"" + options_.scene + "\"";
        return false;
    }
    return true;
}

int GameApp::run() {
    std::string error;
    if (!start(error)) {
        std::cerr << "deadheat: " << error << '\n';
        return 2;
    }
    return options_.mode == RunMode::Window ? runWindow() : runUnattended();
}

bool GameApp::screenshot(const std::string& file, std::string& error) {
    if (!renderer_) {
        error = "no renderer: screenshots need --offscreen or a window";
        return false;
    }
    const Vec2 size = world_->input().screenSize();
    renderer_->render(*world_, static_cast<int>(size.x), static_cast<int>(size.y));
    return writePng(file, renderer_->readPixels(), error);
}

int GameApp::runUnattended() {
    if (options_.script.empty() && !options_.at) {
        std::cerr << "deadheat: nothing to do without a window: give --script or --at\n";
        return 2;
    }
    if (!options_.script.empty()) {
        std::ifstream in(options_.script);
        if (!in) {
            std::cerr << "deadheat: cannot read " << options_.script << '\n';
            return 2;
        }
        AutomationScript::Screenshot shot;
        if (renderer_) shot = [this](const std::string& f, std::string& e) { return screenshot(f, e); };
        AutomationScript script(*world_, shot, std::cout);
        if (!script.run(in)) return 1;
    }
    if (options_.at) {
        if (*options_.at > world_->now()) world_->runFor(*options_.at - world_->now());
        if (!options_.screenshot.empty()) {
            std::string error;
            if (!screenshot(options_.screenshot, error)) {
                std::cerr << "deadheat: " << error << '\n';
                return 2;
            }
        }
    }
    return 0;
}

int GameApp::runWindow() {
    using SteadyClock = std::chrono::steady_clock;
    SdlInput input(*world_, *display_);
    Clock& clock = world_->clock();
    auto last = SteadyClock::now();
    auto lastPresent = last;
    bool quit = false;
    while (!quit) {
        SDL_Event e;
        SdlInput::Requests requests;
        while (SDL_PollEvent(&e)) {
            if (overlay_->handle(e)) continue;
            input.handle(e, requests);
        }
        if (requests.toggleOverlay) overlay_->toggle();
        if (requests.toggleFullscreen) display_->setFullscreen(!display_->fullscreen());
        quit = requests.quit;

        // The game follows wall time, at most kMaxCatchUp per turn (a stall slows the game down
        // rather than running a burst of steps).
        const auto now = SteadyClock::now();
        const double elapsed = std::min(kMaxCatchUp, std::chrono::duration<double>(now - last).count());
        last = now;
        const auto framesBefore = clock.frameCount();
        world_->runFor(elapsed);

        // Draw only when the game ran a frame: that caps drawing at the target frame rate.
        if (clock.frameCount() != framesBefore) {
            renderer_->render(*world_, display_->width(), display_->height());
            if (options_.at && world_->now() >= *options_.at) {
                if (!options_.screenshot.empty()) {
                    std::string error;
                    if (!writePng(options_.screenshot, renderer_->readPixels(), error))
                        std::cerr << "deadheat: " << error << '\n';
                }
                quit = true;
            }
            renderer_->present(display_->width(), display_->height());
            display_->present();
            const auto presented = SteadyClock::now();
            overlay_->recordFrame(std::chrono::duration<double, std::milli>(presented - lastPresent).count());
            lastPresent = presented;
        }
        // Sleep until the next frame is due.
        const double wait = clock.nextFrameTime() - world_->now();
        if (wait > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(wait * 0.9));
    }
    return 0;
}

}  // namespace dh
