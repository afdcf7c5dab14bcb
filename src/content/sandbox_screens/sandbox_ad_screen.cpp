/*
 * Shows an ad on a canvas of its own and reports through a callback whether it ran its full time.
 * The builder fills the component and wires the close button to it; start notes the world time,
 * and update derives the countdown and the stripe positions from that moment. The answer comes
 * from close or from the object's destruction, and both empty the callback before calling it, so
 * only the first of them answers.
 */
#include "content/sandbox_screens/sandbox_ad_screen.h"

#include <cmath>
#include <string>

#include "content/menu_scene/menu_ui.h"
#include "content/sandbox_screens/sandbox_screens.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace dh {

using namespace menu_style;

namespace {
constexpr float kStripeSpan = 2400.0f;  // stripes wrap around over this width
constexpr float kStripeSpeed = 900.0f;  // canvas units per second
}  // namespace

void SandboxAdScreen::start() { shownAt_ = world().now(); }

// The tolerance accepts a clock that lands a rounding error short of the limit. The countdown in
// update subtracts the same amount, so its text changes to earned when this turns true.
bool SandboxAdScreen::watched() const { return world().now() - shownAt_ >= seconds - 1e-9; }

void SandboxAdScreen::update() {
    const double shown = world().now() - shownAt_;
    // Rounds up: with 4.8 s to go it shows 5, and 1 stays until the time is up.
    const int left = static_cast<int>(std::ceil(seconds - shown - 1e-9));
    if (textCountdown) textCountdown->text = left > 0 ? "Reward in " + std::to_string(left) : "Reward earned";
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        if (!stripes[i]) continue;
        // Six stripes 400 units apart fill the 2400 span evenly, so the spacing survives the wrap.
        // After 2 s stripe 3 is at 1800 + 1200 = 3000, which wraps to 600 and is placed at -600.
        const float x = std::fmod(static_cast<float>(shown) * kStripeSpeed + 400.0f * static_cast<float>(i), kStripeSpan);
        Vec3 p = stripes[i]->transform().localPosition();
        stripes[i]->transform().setLocalPosition(Vec3(x - kStripeSpan / 2.0f, p.y, 0.0f));
    }
}

void SandboxAdScreen::close() {
    if (!done) return;
    auto call = std::move(done);
    // Emptied before the object is destroyed, so that onDestroy finds nothing left to answer.
    done = nullptr;
    const bool full = watched();
    world().destroy(&gameObject());
    call(full);
}

// Destruction that did not come through close counts as not watched, even when the countdown has
// run out.
void SandboxAdScreen::onDestroy() {
    if (!done) return;
    auto call = std::move(done);
    done = nullptr;
    call(false);
}

SandboxAdScreen* buildSandboxAdScreen(World& w, double seconds, std::function<void(bool)> done) {
    GameObject* root = w.createObject("sandboxAd");
    root->addComponent<Canvas>()->sortingOrder = SandboxScreens::kSortingOrder;
    auto* ad = root->addComponent<SandboxAdScreen>();
    ad->seconds = seconds;
    ad->done = std::move(done);
    MenuUi ui(w);
    ad->panelAd = uiPanel(w, root, "panelAd", {960, 540}, {1920, 1080}, {0.03f, 0.04f, 0.07f, 1.0f});
    GameObject* p = ad->panelAd;
    // Racing stripes running across the poster, behind the words.
    const Vec4 colors[2] = {kAccent, {0.85f, 0.12f, 0.08f, 1.0f}};
    for (std::size_t i = 0; i < ad->stripes.size(); ++i) {
        // Even stripes go up, odd ones down: 0, 2, 4 get y 260, 300, 340 and 1, 3, 5 get -260,
        // -220, -180.
        const float y = (i % 2 == 0 ? 260.0f : -260.0f) + 40.0f * static_cast<float>(i / 2);
        GameObject* s = uiPanel(w, p, "stripe" + std::to_string(i), {0, y}, {300, 22}, colors[i % 2]);
        ad->stripes[i] = s;
    }
    ui.text(p, "title", {0, 90}, {1600, 200}, "DEAD HEAT", 190, kAccent);
    ui.text(p, "slogan", {0, -60}, {1600, 90}, "Race. Crash. Win.", 72, kWhite);
    ui.text(p, "pitch", {0, -150}, {1600, 60}, "23 cars, 30 tracks and a lot of zombies", 40, kMuted);
    GameObject* tag = ui.panel(p, "tag", {-840, 480}, {150, 60}, kCard, 14);
    ui.text(tag, "label", {0, 0}, {150, 60}, "Ad", 36, kWhite);
    ad->textCountdown = ui.text(p, "textCountdown", {560, 480}, {420, 60}, "", 40, kWhite, TextAlign::Right);
    ad->buttonCloseAd = ui.roundButton(p, "buttonCloseAd", {860, 480}, 90, ui.sprites.close, [ad] { ad->close(); });
    return ad;
}

}  // namespace dh
