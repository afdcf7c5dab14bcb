// The deadheat program put together: services, the world and its systems, content, and the
// display, renderer, sound and overlay the run mode asks for; then the loop of that mode.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "content/menu_scene/track_pictures.h"

namespace dh {

class World;
class Frontend;
class HttpClient;
class EmbeddedServer;
class AssetCatalog;
class SettingsStore;
class Device;
class PurchaseService;
class RewardedAds;

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Returns the process exit code: 0 done, 1 a script command failed, 2 the game could not start.
    int run();

private:
    bool start(std::string& error);
    int runWindow();
    int runUnattended();  // offscreen or headless: the clock runs as fast as it can
    int runRace();        // --race N: ready the profile, then race (headless: to the report)
    int runBenchmarkFrames();  // --race N --offscreen --benchmark-frames M: frame times
    int runTrackPictures();    // --offscreen --track-pictures DIR: every track's picture, timed
    bool openFrontend(std::string& error);
    // A window asks for the sound device unless the game is muted.
    bool wantsSound() const;
    // Rendered with the frontend into the cache folder; none headless.
    TrackPictureOptions trackPictureOptions() const;
    bool screenshot(const std::string& file, std::string& error);
    // The window's first frame, shown while the content is made and the first scene loads.
    void presentLoadingScreen(const std::string& text = "Loading");

    AppOptions options_;
    std::string serviceBaseUrl_;
    // Destroyed bottom-up: the world (and every component) before the frontend's renderer, GL
    // context and sound device; the HTTP client before the server it talks to.
    std::shared_ptr<std::atomic<std::int64_t>> serverClock_;  // offscreen and headless only
    std::filesystem::path scratchFolder_;  // the server's database then; removed at exit
    std::unique_ptr<EmbeddedServer> server_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<PurchaseService> purchases_;  // desktop sandboxes, drawn in the world
    std::unique_ptr<RewardedAds> ads_;
    std::unique_ptr<Frontend> frontend_;  // none headless
    std::unique_ptr<AssetCatalog> catalog_;
    std::unique_ptr<World> world_;
};

}  // namespace dh
