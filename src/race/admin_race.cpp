// Class-wide fields, creation and the shared helpers of the race controller.
#include "race/admin_race.h"

#include <utility>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/world.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "services/http_client.h"
#include "services/log.h"
#include "wire/request_url.h"

namespace dh {

adminRace* adminRace::admin = nullptr;
bool adminRace::sound = true;
bool adminRace::autopilot = false;
const int adminRace::walk = Animator::stringToHash("walk");
const int adminRace::dance2 = Animator::stringToHash("dance2");

// Sound and name are on only when their setting is exactly 1; without services both are off and
// set-up still goes on. getTimeIInit comes last, once the flags, the loader and the published
// pointer are set.
void adminRace::awake() {
    if (const GameServices* services = GameServices::of(world())) {
        const SettingsStore& settings = services->settings();
        sound = settings.getInt("sound") == 1;
        name = settings.getInt("name") == 1;
        distance = settings.getInt("distance");
    } else {
        sound = false;
        name = false;
        distance = 0;
    }
    if (!sound)
        if (auto* audio = world().system<AudioSystem>()) audio->setMasterVolume(0.0f);
    if (!assets) assets = world().system<AssetLoader>();
    audioSource = gameObject().getComponent<AudioSource>();
    ready = false;
    readyEnd = false;
    reward = 0;
    admin = this;
    getTimeIInit();
}

void adminRace::start() {
    world().setTargetFrameRate(Data::frames);
    // Counts race starts; Data::addRate sets it back to 0.
    Data::firstRate += 1;
}

// Answer handlers hold a weak reference to alive_ and stop once it reads false. The admin pointer
// is cleared only if it is still this controller, so a newer one that has published itself in
// awake stays reachable.
void adminRace::onDestroy() {
    *alive_ = false;
    if (admin == this) admin = nullptr;
}

bool adminRace::hasFirst() const {
    const GameServices* services = GameServices::of(world());
    return services && services->settings().hasKey("first");
}

void adminRace::playClick() {
    if (audioSource && clicSound) audioSource->playOneShot(clicSound, 2.0f);
}

// The attempt is shared with the caller's wait, and whichever side sets done first wins. Without a
// client nothing is sent and the attempt stays open, so it ends by the wait as if no answer had
// come.
void adminRace::send(const std::string& endpoint, std::vector<std::string> values, std::shared_ptr<Attempt> attempt,
                     std::function<bool(const std::string&)> onAnswer) {
    HttpClient* client = GameServices::http(world());
    const GameServices* services = GameServices::of(world());
    if (!client || !services) {
        log::error("race: no HTTP client; " + endpoint + " counts as unanswered");
        return;
    }
    client->get(wire::requestUrl(services->config().ServiceBaseUrl, endpoint, values),
                [alive = std::weak_ptr<bool>(alive_), attempt = std::move(attempt),
                 onAnswer = std::move(onAnswer)](const std::string& answer) {
                    const auto live = alive.lock();
                    if (!live || !*live || attempt->done) return;  // the race is gone, or too late
                    // An answer the handler rejects leaves the attempt open, so the wait can still
                    // end it as a failure.
                    if (onAnswer(answer)) attempt->done = true;
                });
}

void adminRace::showNoInternet(Pending what) {
    pending = what;
    scene::setActive(panelNoInternet, true);
    scene::scalePopUp(panelNoInternet, true);
}

void adminRace::buttonRetry() {
    if (pending == Pending::none || leaving_) return;
    playClick();
    // Cleared before the request restarts, so a second press finds none and returns, and a new
    // failure can set pending again without being wiped.
    const Pending what = std::exchange(pending, Pending::none);
    scene::scalePopUp(panelNoInternet, false, scene::kPanelSeconds,
                      [panel = panelNoInternet, alive = std::weak_ptr<bool>(alive_)] {
                          if (auto live = alive.lock(); live && *live) scene::setActive(panel, false);
                      });
    switch (what) {
        case Pending::time: timeTries = 0, getTimeIInit(); break;
        case Pending::save: tries = 0, startRoutine(Save()); break;
        case Pending::reward: rewardTries = 0, adReward(); break;
        case Pending::none: break;
    }
}

void adminRace::buttonMenu() {
    if (leaving_) return;
    playClick();
    // With pending at none, a later press on retry returns at once and cannot restart a request
    // while the menu loads.
    pending = Pending::none;
    startRoutine(loadLevel());
}

void adminRace::leaveRace() {
    if (position > 0) return;  // crossed the line: the result page leads on
    playClick();
    startRoutine(loadLevel());
}

}  // namespace dh
