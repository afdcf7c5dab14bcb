#include "app/game_app.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

#include "app/automation_script.h"
#include "app/curl_loader.h"
#include "app/frontend.h"
#include "app/network_pacer.h"
#include "app/virtual_server_clock.h"
#include "content/cars/car_assets.h"
#include "content/cars/car_pictures.h"
#include "content/characters/character_portraits.h"
#include "content/characters/sprite_canvas.h"
#include "content/fonts.h"
#include "content/menu_scene/menu_scene.h"
#include "content/menu_scene/track_picture_cache.h"
#include "content/menu_scene/track_pictures.h"
#include "content/loading_screen.h"
#include "content/mesh_builder.h"
#include "content/music_clips.h"
#include "content/race_scene/race_run.h"
#include "content/race_scene/race_scene.h"
#include "content/sandbox_screens/sandbox_screens.h"
#include "content/showcase/showcase_scene.h"
#include "content/sound_clips.h"
#include "content/track_objects/track_objects.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/http_poll_system.h"
#include "engine/input.h"
#include "engine/navigation/nav_mesh_cache.h"
#include "engine/render_model/render_settings.h"
#include "engine/render_model/tap_picker.h"
#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "profile/game_services.h"
#include "race/admin_race.h"
#include "server/http/embedded_server.h"
#include "services/config_loader.h"
#include "server/game/seeded_random.h"
#include "services/json_settings_store.h"
#include "services/log.h"
#include "services/memory_settings_store.h"
#include "services/sandbox_purchases.h"
#include "services/sandbox_rewarded_ads.h"
#include "services/settled_http_client.h"
#include "services/system_device.h"
#include "services/user_folders.h"
#include "store/store_listings.h"
#include "store/store_services.h"

namespace dh {

namespace {

constexpr double kMaxCatchUp = 0.25;  // seconds of wall time one loop turn may advance the game
constexpr double kResultSettleSeconds = 4.0;  // after a race's result: the result canvas has slid in
constexpr double kBenchmarkStartSeconds = 8.0;  // game time after a race scene's load

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    world_.reset();  // components first: they may still hold sounds and sprites
    ads_.reset();
    purchases_.reset();
    frontend_.reset();
    // The client before the server: a kept-alive connection it still held would keep the
    // server's worker waiting out its keep-alive time at stop.
    http_.reset();
    server_.reset();
    if (!scratchFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder_, ignored);
    }
}

bool GameApp::openFrontend(std::string& error) {
    Frontend::Options f;
    f.width = options_.width;
    f.height = options_.height;
    f.offscreen = options_.mode == RunMode::Offscreen;
    f.fullscreen = options_.fullscreen;
    f.overlay = options_.overlay;
    f.sound = wantsSound();
    f.fontFile = kFontRegular;
    f.msaaSamples = options_.msaa;
    f.vsync = options_.benchmarkFrames == 0;  // a window's benchmark draws as fast as it can
    frontend_ = dh::openFrontend(f, error);
    return frontend_ != nullptr;
}

bool GameApp::wantsSound() const { return options_.mode == RunMode::Window && !options_.mute; }

TrackPictureOptions GameApp::trackPictureOptions() const {
    TrackPictureOptions o;
    if (!frontend_) return o;
    o.render = [frontend = frontend_.get()](const World& world, int width, int height) {
        return frontend->renderPicture(world, width, height);
    };
    if (device_) o.gameVersion = device_->appVersion();
    o.look = frontend_->pictureLook();
    o.cacheFolder = options_.trackPictures.empty() ? trackPictureCacheFolder()
                                                   : std::filesystem::path(options_.trackPictures);
    return o;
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
        server_ = std::make_unique<EmbeddedServer>();
        EmbeddedServer::Options serverOptions;
        if (options_.mode != RunMode::Window) {
            // The game runs faster than wall time here, so the server follows the game's clock,
            // on a scratch database: the player's own record only ever sees wall time.
            serverClock_ = VirtualServerClock::make();
            serverOptions.clock = [ms = serverClock_] { return ms->load(); };
            std::string tmpl = (std::filesystem::temp_directory_path() / "deadheat-XXXXXX").string();
            if (::mkdtemp(tmpl.data()) == nullptr) {
                error = "cannot make a scratch folder for the game server in " + tmpl;
                return false;
            }
            scratchFolder_ = tmpl;
            serverOptions.sqlitePath = (scratchFolder_ / "server.sqlite").string();
            // Its draws (the rivals' names) follow the game's seed: the same seed, the same race.
            serverOptions.random = [random = std::make_shared<server::SeededRandom>(options_.seed)] {
                return random->next();
            };
            // A season holds 15 of the 30 tracks: the scratch seasons of a development race hold
            // its track, so its result is saved whichever track it is.
            if (options_.race) serverOptions.trackPool = {*options_.race};
        }
        try {
            server_->start(serverOptions);
            serviceBaseUrl_ = server_->baseUrl();
        } catch (const std::exception& e) {
            server_.reset();
            log::warn(std::string("no game server: ") + e.what());
        }
    }

    // The sounds and music are made while the window and its GL context open, which take about as
    // long; without a sound device they are not used.
    std::future<std::pair<SoundClips, MusicClips>> heard;
    if (wantsSound())
        heard = std::async(std::launch::async, [] {
            return std::pair{synthesizeSoundClips(44100, true), synthesizeMusicClips(44100, true)};
        });
    if (options_.mode != RunMode::Headless && !openFrontend(error)) return false;
    if (options_.mode == RunMode::Window) presentLoadingScreen();
    AudioBackend* audio = frontend_ ? frontend_->audio() : nullptr;

    // The world and its systems, in the order they run each frame: server answers and asset
    // completions first, then the UI's pointer events, so handlers see a whole frame's input.
    world_ = std::make_unique<World>(options_.seed);
    if (serverClock_) world_->addSystem<VirtualServerClock>(*world_, serverClock_);
    // A development race without a window takes each answer at the first frame after its request,
    // so a seed always gives the same race. Other runs without a window wait a little for the
    // network each frame, so the game's own answer waits measure the server and not the CPU.
    if (options_.race && options_.mode != RunMode::Window) {
        http_ = std::make_unique<SettledHttpClient>(makeGameHttpClient());
    } else {
        std::unique_ptr<NetworkHttpClient> network = makeGameHttpClient();
        if (options_.mode != RunMode::Window) world_->addSystem<NetworkPacer>(*network);
        http_ = std::move(network);
    }
    world_->addSystem<HttpPollSystem>(*http_);
    if (options_.race) {
        // A development race leaves the player's settings alone and skips the first-run tutorial;
        // it races with the settings a first menu start writes (sound on, no name label,
        // camera distance 6, the first car).
        auto scratch = std::make_unique<MemorySettingsStore>();
        scratch->setInt("sound", 1);
        scratch->setInt("name", 0);
        scratch->setInt("distance", 6);
        scratch->setInt("car", 0);
        scratch->setInt("first", 1);
        settings_ = std::move(scratch);
    } else {
        settings_ = std::make_unique<JsonSettingsStore>();
    }
    device_ = std::make_unique<SystemDevice>();
    Config services = config.config;
    services.ServiceBaseUrl = serviceBaseUrl_;
    world_->addSystem<GameServices>(*settings_, *device_, services);
    // Without a display no picture is ever drawn: none is painted, none keeps pixels.
    SpriteCanvas::setPainting(frontend_ != nullptr);
    MeshBuilder::setDrawing(frontend_ != nullptr);
    catalog_ = std::make_unique<AssetCatalog>();
    catalog_->setKeepPixels(frontend_ != nullptr);
    world_->addSystem<CatalogAssetLoader>(*world_, *catalog_);
    auto* ui = world_->addSystem<UiSystem>(*world_);
    world_->addSystem<TapPicker>(*world_)->attach(*ui);
    world_->addSystem<RenderSettings>();
    // A track's navigation mesh is baked once per track and bake, then read back.
    world_->addSystem<NavMeshCache>(userCacheFolder() / "navigation");
    world_->addSystem<AudioSystem>(audio);
    // No platform store or ad network on the desktop: the game's own sandbox screens stand in.
    auto* sandbox = world_->addSystem<SandboxScreens>(*world_);
    purchases_ = std::make_unique<SandboxPurchases>(*sandbox, storeListings());
    ads_ = std::make_unique<SandboxRewardedAds>(*sandbox);
    world_->addSystem<StoreServices>(purchases_.get(), ads_.get());
    world_->input().setScreenSize(frontend_ ? frontend_->width() : options_.width,
                                  frontend_ ? frontend_->height() : options_.height);
    // Offscreen frames are the size asked for, whatever the offscreen window reports.
    if (options_.mode == RunMode::Offscreen) world_->input().setScreenSize(options_.width, options_.height);

    adminRace::autopilot = options_.autopilot;  // also for scripted runs: a script may race the whole way

    // Content: the scenes the game can open.
    // Without a sound device only the clips' lengths count (a source plays for as long).
    std::shared_ptr<const SoundClips> sounds;
    std::shared_ptr<const MusicClips> music;
    if (audio && heard.valid()) {
        auto [madeSounds, madeMusic] = heard.get();
        sounds = std::make_shared<const SoundClips>(std::move(madeSounds));
        music = std::make_shared<const MusicClips>(std::move(madeMusic));
    } else {
        sounds = std::make_shared<const SoundClips>(synthesizeSoundClips(44100, false));
        music = std::make_shared<const MusicClips>(synthesizeMusicClips(44100, false));
    }
    registerShowcaseScene(*world_, sounds);
    registerCarAssets(*catalog_, raceCarHooks(sounds));
    registerCarPictures(*catalog_);
    registerCharacterSprites(*catalog_);
    // A refused track file is logged. A development race without a window ends with its result:
    // it reads and lays out its own track only (laying out all thirty was 7 % of a short race).
    const bool raceOnly = options_.race && options_.mode != RunMode::Window;
    registerRaceScenes(*world_, RaceSceneContent{sounds, music}, {}, raceOnly ? options_.race : std::nullopt);
    registerTrackPictures(*catalog_, trackPictureOptions());
    registerMenuScene(*world_, MenuSceneContent{sounds, catalog_.get(), music});
    if (options_.race) return true;  // run() readies the profile first, then opens the race
    if (options_.mode == RunMode::Window && options_.scene == kMenuScene) {
        // The menu shows every track's picture; those not kept from an earlier run are rendered
        // now, behind the loading screen, rather than as a stall when the menu is built.
        // Kept pictures read in a few milliseconds each: the count is shown only while they take long.
        auto shown = std::chrono::steady_clock::now();
        for (int t = 0; t < kTrackCount; ++t) {
            const auto now = std::chrono::steady_clock::now();
            if (now - shown > std::chrono::milliseconds(100)) {
                presentLoadingScreen("Track pictures " + std::to_string(t + 1) + "/" + std::to_string(kTrackCount));
                shown = now;
            }
            catalog_->sprite(trackPictureRef(t));
        }
    }
    if (!world_->scenes().loadScene(options_.scene)) {
        error = "no scene \"" + options_.scene + "\"";
        return false;
    }
    return true;
}

int GameApp::run() {
    std::string error;
    if (!options_.trackPictures.empty()) {
        if (!openFrontend(error)) {
            std::cerr << "deadheat: " << error << '\n';
            return 2;
        }
        return runTrackPictures();
    }
    if (!start(error)) {
        std::cerr << "deadheat: " << error << '\n';
        return 2;
    }
    if (options_.benchmarkFrames) return runBenchmarkFrames();
    if (options_.race) return runRace();
    return options_.mode == RunMode::Window ? runWindow() : runUnattended();
}

int GameApp::runRace() {
    const int track = *options_.race;
    auto* network = dynamic_cast<NetworkHttpClient*>(http_.get());
    const auto waitForNetwork = [network] { network->waitForActivity(20); };
    if (options_.mode == RunMode::Window) {
        std::string error;
        if (!prepareRaceProfile(*world_, track, waitForNetwork, error)) {
            std::cerr << "deadheat: " << error << '\n';
            return 2;
        }
        if (!world_->scenes().loadScene(raceSceneName(track))) {
            std::cerr << "deadheat: no track " << track << " (assets/tracks)\n";
            return 2;
        }
        return runWindow();
    }
    RaceRunOptions o;
    o.track = track;
    o.autopilot = options_.autopilot;
    if (network) o.waitForNetwork = waitForNetwork;  // the settled client waits in its own poll
    bool shot = false;
    std::string shotError;
    if (options_.at && !options_.screenshot.empty()) {
        o.eachFrame = [&](World& w) {
            if (shot || w.now() < *options_.at) return;
            shot = true;
            if (!screenshot(options_.screenshot, shotError)) std::cerr << "deadheat: " << shotError << '\n';
        };
    }
    std::ifstream scriptLines;
    std::unique_ptr<AutomationScript> script;
    if (!options_.script.empty()) {
        // The script drives the race from its start; the race then runs on to its result.
        scriptLines.open(options_.script);
        if (!scriptLines) {
            std::cerr << "deadheat: cannot read " << options_.script << '\n';
            return 2;
        }
        AutomationScript::Screenshot shoot;
        if (frontend_) shoot = [this](const std::string& f, std::string& e) { return screenshot(f, e); };
        script = std::make_unique<AutomationScript>(*world_, shoot, std::cout);
        o.drive = [&](World&, std::string& error) {
            if (script->run(scriptLines)) return true;
            error = "the script " + options_.script + " failed";
            return false;
        };
    }
    const RaceRunReport report = dh::runRace(*world_, o);
    std::cout << formatRaceReport(report);
    if (!report.error.empty()) std::cerr << "deadheat: " << report.error << '\n';
    if (options_.at && !options_.screenshot.empty() && !shot) {
        // The race ended first: the result over the podium, once its pop-up has opened, is the picture.
        world_->runFor(kResultSettleSeconds);
        std::cerr << "deadheat: the race ended at " << world_->now() << " s; screenshot of the result\n";
        if (!screenshot(options_.screenshot, shotError)) std::cerr << "deadheat: " << shotError << '\n';
    }
    return report.evaluated && shotError.empty() ? 0 : 1;
}

int GameApp::runTrackPictures() {
    using SteadyClock = std::chrono::steady_clock;
    device_ = std::make_unique<SystemDevice>();
    const TrackPictureOptions o = trackPictureOptions();
    const auto begin = SteadyClock::now();
    int failed = 0;
    for (int t = 0; t < kTrackCount; ++t) {
        const auto start = SteadyClock::now();
        const TrackPicture picture = makeTrackPicture(t, o);
        const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        const char* how = picture.source == TrackPictureSource::cache      ? "kept"
                          : picture.source == TrackPictureSource::rendered ? "rendered"
                                                                           : "none (see the log)";
        if (picture.source == TrackPictureSource::standIn) ++failed;
        char line[128];
        std::snprintf(line, sizeof line, "track %02d: %s, %.1f ms\n", t, how, ms);
        std::cout << line;
    }
    const double total = std::chrono::duration<double, std::milli>(SteadyClock::now() - begin).count();
    std::cout << kTrackCount << " track pictures in " << o.cacheFolder.string() << ": " << total << " ms\n";
    return failed ? 1 : 0;
}

void GameApp::presentLoadingScreen(const std::string& text) {
    // A world of its own: the game's world is not made yet, and the content takes a while.
    World loading;
    buildLoadingCanvas(loading);
    if (GameObject* label = findObjectByPath(loading, "panelLoading/textLoading"))
        if (auto* shown = label->getComponent<Text>()) shown->text = text;
    const int w = frontend_->width(), h = frontend_->height();
    loading.input().setScreenSize(w, h);
    frontend_->render(loading, w, h);
    frontend_->present(0.0);
}

int GameApp::runBenchmarkFrames() {
    const int track = *options_.race;
    std::string error;
    // The development race's settled client waits for each answer in its own poll.
    if (!prepareRaceProfile(*world_, track, {}, error)) {
        std::cerr << "deadheat: " << error << '\n';
        return 2;
    }
    adminRace::autopilot = true;
    if (!world_->scenes().loadScene(raceSceneName(track))) {
        std::cerr << "deadheat: no track " << track << " (assets/tracks)\n";
        return 2;
    }
    // The cars off the grid and on their way, as most of a race looks.
    world_->runFor(kBenchmarkStartSeconds);
    const Vec2 size = world_->input().screenSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    using SteadyClock = std::chrono::steady_clock;
    std::vector<double> frameMs, renderMs, sceneMs, uiMs, mainCpuMs;
    // The main thread's own CPU: the game, the draw calls, the driver's vertex work and binning.
    const auto threadCpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    frameMs.reserve(static_cast<std::size_t>(options_.benchmarkFrames));
    renderMs.reserve(frameMs.capacity());
    sceneMs.reserve(frameMs.capacity());
    uiMs.reserve(frameMs.capacity());
    mainCpuMs.reserve(frameMs.capacity());
    frontend_->render(*world_, w, h);  // warm-up: shaders, meshes and textures uploaded
    frontend_->finishFrame();
    const auto begin = SteadyClock::now();
    for (int i = 0; i < options_.benchmarkFrames; ++i) {
        const auto start = SteadyClock::now();
        const double cpuStart = threadCpuMs();
        world_->runFrames(1);
        const auto drawn = SteadyClock::now();
        frontend_->render(*world_, w, h);
        frontend_->present(0.0);
        const auto end = SteadyClock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        renderMs.push_back(std::chrono::duration<double, std::milli>(end - drawn).count());
        sceneMs.push_back(frontend_->lastFrame().sceneMs);
        uiMs.push_back(frontend_->lastFrame().uiMs);
        mainCpuMs.push_back(threadCpuMs() - cpuStart);
    }
    frontend_->finishFrame();  // the last frames drawn to the end
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - begin).count();
    const auto percentile = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
    };
    const FrameStats last = frontend_->lastFrame();
    char line[512];
    // The 3D pass and UI times are those of issuing their commands: the driver draws the frames
    // meanwhile, one frame behind at most.
    std::snprintf(line, sizeof line,
                  "%d frames at %dx%d: %.1f fps; frame ms p50 %.2f p90 %.2f p99 %.2f max %.2f; "
                  "render ms p50 %.2f p90 %.2f p99 %.2f (3D pass issued p50 %.2f, UI p50 %.2f); "
                  "main thread CPU ms p50 %.2f; %d meshes in %d draw calls, %lld triangles, %d UI elements\n",
                  options_.benchmarkFrames, w, h, options_.benchmarkFrames / seconds, percentile(frameMs, 0.5),
                  percentile(frameMs, 0.9), percentile(frameMs, 0.99), percentile(frameMs, 1.0),
                  percentile(renderMs, 0.5), percentile(renderMs, 0.9), percentile(renderMs, 0.99),
                  percentile(sceneMs, 0.5), percentile(uiMs, 0.5), percentile(mainCpuMs, 0.5), last.meshesDrawn,
                  last.meshDrawCalls, last.triangles, last.uiElements);
    std::cout << line;
    if (!options_.screenshot.empty() && !screenshot(options_.screenshot, error)) {
        std::cerr << "deadheat: " << error << '\n';
        return 1;
    }
    return 0;
}

bool GameApp::screenshot(const std::string& file, std::string& error) {
    if (!frontend_) {
        error = "no renderer: screenshots need --offscreen or a window";
        return false;
    }
    const Vec2 size = world_->input().screenSize();
    frontend_->render(*world_, static_cast<int>(size.x), static_cast<int>(size.y));
    return frontend_->writeScreenshot(file, error);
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
        if (frontend_) shot = [this](const std::string& f, std::string& e) { return screenshot(f, e); };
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
    Clock& clock = world_->clock();
    auto last = SteadyClock::now();
    auto lastPresent = last;
    bool quit = false;
    while (!quit) {
        quit = frontend_->pollEvents(*world_).quit;

        // The game follows wall time, at most kMaxCatchUp per turn (a stall slows the game down
        // rather than running a burst of steps). A paused game is told the whole turn: it only
        // counts it as held time, which the race takes off the time the server measures.
        const auto now = SteadyClock::now();
        const double wall = std::chrono::duration<double>(now - last).count();
        const double elapsed = world_->paused() ? wall : std::min(kMaxCatchUp, wall);
        last = now;
        const auto framesBefore = clock.frameCount();
        world_->runFor(elapsed);

        // Draw whenever the game ran a frame since the last drawing, as soon as that drawing is
        // done; on a display the present waits for its refresh. A paused game runs held frames
        // on a standing clock and is drawn each turn.
        if (clock.frameCount() != framesBefore || world_->paused()) {
            frontend_->render(*world_, frontend_->width(), frontend_->height());
            if (options_.at && world_->now() >= *options_.at) {
                if (!options_.screenshot.empty()) {
                    std::string error;
                    if (!frontend_->writeScreenshot(options_.screenshot, error))
                        std::cerr << "deadheat: " << error << '\n';
                }
                quit = true;
            }
            const auto presentStart = SteadyClock::now();
            frontend_->present(std::chrono::duration<double, std::milli>(presentStart - lastPresent).count());
            lastPresent = SteadyClock::now();
        }
        // Sleep until the next frame is due, counting the wall time drawing took since the game
        // last ran: a frame that draws in 17 ms must not wait out another 16.
        const double owed = std::chrono::duration<double>(SteadyClock::now() - last).count();
        const double wait = clock.nextFrameTime() - world_->now() - owed;
        if (wait > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(wait * 0.9));
    }
    return 0;
}

}  // namespace dh
