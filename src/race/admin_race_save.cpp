// Saving the result with a bounded retry, the rewarded money, and the return to the menu.
#include <algorithm>
#include <cmath>

#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "menu/scene_ops.h"
#include "profile/capped_count.h"
#include "profile/data.h"
#include "race/admin_race.h"
#include "wire/number_text.h"

namespace dh {

// Start time sent with the result: the server time plus the held seconds since it arrived, turned
// into milliseconds, so 12.3456 s adds 12346. It is computed once, with 0.0 meaning not yet, so a
// repeated save sends the same value as the first.
double adminRace::savedStart() {
    if (savedStart_ == 0.0) savedStart_ = time0 + std::round((world().heldSeconds() - heldAtTime0_) * 1000.0);
    return savedStart_;
}

// Sends the result and gives the answer kSaveWait to arrive. With tries at 0, the first timeout
// raises it to 1 and sends again, and the second shows the connection panel. The attempt is shared
// with send(), since an answer may come after this routine has ended.
Routine adminRace::Save() {
    auto attempt = std::make_shared<Attempt>();
    send("saveRace",
         {Data::user, wire::formatInt(Data::level), wire::formatInt(position), wire::formatDouble(savedStart()),
          wire::formatDouble(timer), wire::formatInt(score), bonusStr, "no", Data::mod},
         attempt, [this](const std::string& answer) { return evaluateResult(answer); });
    co_await wait(kSaveWait);
    if (attempt->done) co_return;
    attempt->done = true;  // a later answer to this attempt is ignored
    if (tries == 1) {
        showNoInternet(Pending::save);
        co_return;
    }
    ++tries;
    startRoutine(Save());
}

// Clearing ready makes loadMenu() refuse to leave until the answer sets it again.
void adminRace::adReward() {
    if (rewardPending_) return;  // one exchange at a time: a second would pay twice
    ready = false;
    startRoutine(requestReward());
}

// Keeps rewardPending_ set across the automatic retry, so adReward() cannot slip in between two
// attempts. From a count of 0, the first timeout retries and the second releases the flag and
// shows the connection panel.
Routine adminRace::requestReward() {
    rewardPending_ = true;
    auto attempt = std::make_shared<Attempt>();
    send("rewardMoney", {Data::user, wire::formatInt(reward)}, attempt, [this](const std::string&) {
        ready = true;
        Data::money = cappedAdd(Data::money, reward);
        // evaluateResult() has already paid the reward once, so this second payment makes the
        // shown amount double: 150 becomes 300. The bonus is not part of it.
        scene::setText(TextWinReward, wire::formatInt(2 * reward));
        rewardPending_ = false;
        rewardTries = 0;
        return true;
    });
    co_await wait(kRewardWait);
    if (attempt->done) co_return;
    attempt->done = true;
    if (++rewardTries >= 2) {
        rewardPending_ = false;
        showNoInternet(Pending::reward);
        co_return;
    }
    startRoutine(requestReward());
}

// Refuses while an exchange holds ready at false, or once leaving has begun.
void adminRace::loadMenu() {
    if (!ready || leaving_) return;
    playClick();
    startRoutine(loadLevel());
}

// Progress of 0.9 counts as complete, so 0.45 reads as about 50 percent; the clamp keeps values
// above 0.9 at 100.
std::string adminRace::loadingText(float progress) {
    return "Loading " + wire::formatFloat(std::clamp(100.0f * (progress / 0.9f), 0.0f, 100.0f)) + "%";
}

// Checks leaving_ itself as well, because buttonSaveName() starts it without going through
// loadMenu(). The flag is set before the load is requested, so a second start cannot load the menu
// twice.
Routine adminRace::loadLevel() {
    if (leaving_) co_return;
    leaving_ = true;
    const std::shared_ptr<SceneLoad> load = world().scenes().loadSceneAsync("Menu");
    if (panelLoad) {
        const Vec3 p = panelLoad->transform().localPosition();
        // Shifts the loading panel up or down by as much as 360 from where it stands; x is kept
        // and z becomes 0.
        const float y = p.y + world().random().range(-360.0f, 360.0f);
        panelLoad->transform().setLocalPosition(Vec3(p.x, y, 0.0f));
    }
    scene::setActive(panelLoad, true);
    scene::setActive(imageLoading, true);
    scene::setActive(panelNoInternet, false);
    scene::setText(textLoading, "Loading 10%");
    if (!load) co_return;
    while (!load->isDone()) {
        co_await nextFrame();
        scene::setText(textLoading, loadingText(load->progress()));
    }
}

}  // namespace dh
