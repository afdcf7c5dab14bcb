/*
 * Runs the panel's animations as routines over the world's tweens. At the start the greeting and
 * the button are scaled to nothing and the intro slides the panel in before it pops the button;
 * after that each click counts, plays the sound and starts the routine that shows and hides the
 * greeting. The scene builder's pointers must be set before start runs; a null one drops its part
 * of the effect.
 */
#include "content/showcase/showcase_panel.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/routine.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace dh {

namespace {

constexpr Vec3 kShut{0.0f, 0.0f, 0.0f};
constexpr Vec3 kOpen{1.0f, 1.0f, 0.0f};
constexpr double kGreetingSeconds = 1.5;  // how long the greeting stays up

}  // namespace

void ShowcasePanel::start() {
    if (greeting) greeting->transform().setLocalScale(kShut);
    if (button) button->transform().setLocalScale(kShut);
    startRoutine(intro());
}

Routine ShowcasePanel::intro() {
    TweenSystem& tweens = world().tweens();
    // The builder places the panel where it ends up, so it is first moved out: at x -320 its 560
    // units of width end at -40, off the canvas.
    transform().setLocalPosition({kHiddenX, transform().localPosition().y, 0.0f});
    tweens.moveLocalX(&gameObject(), kShownX, kTweenSeconds).ease(Ease::OutQuad);
    co_await wait(kTweenSeconds);
    // The button pops once the panel is in.
    if (button) tweens.scaleTo(button, kOpen, kTweenSeconds).ease(Ease::OutBack);
}

void ShowcasePanel::buttonClick() {
    ++clicks_;
    if (auto* source = gameObject().getComponent<AudioSource>(); source && clickSound)
        source->playOneShot(clickSound, 2.0f);
    if (counter) counter->text = "Clicks: " + std::to_string(clicks_);
    if (!greeting) return;
    const std::string name = nameField && !nameField->text.empty() ? nameField->text : "driver";
    if (greetingText) greetingText->text = "Hello, " + name + "!";
    // A click while the greeting is up starts it over.
    stopRoutine(greetingRoutine_);
    // Kept for the next click to stop; otherwise the earlier run would shut the greeting too soon.
    greetingRoutine_ = startRoutine(showGreeting());
}

Routine ShowcasePanel::showGreeting() {
    TweenSystem& tweens = world().tweens();
    tweens.scaleTo(greeting, kOpen, kTweenSeconds).ease(Ease::OutBack);
    // Covers the opening tween too: closing starts 1.7 s after the click.
    co_await wait(kTweenSeconds + kGreetingSeconds);
    tweens.scaleTo(greeting, kShut, kTweenSeconds);
}

}  // namespace dh
