// The race-scene load behind the loading screen.
#include <algorithm>

#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "services/log.h"
#include "wire/number_text.h"

namespace dh {

Routine MainMenu::loadLevel() {
    // Runs on the profile's component: the swap destroys this controller and its texts, so
    // nothing of them is touched once the load reports done.
    World& w = world();
    Text* text = textLoading;
    const int chosen = Data::level;
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= Data::seasonTracks.size()) {
        log::error("menu: level " + wire::formatInt(chosen) + " has no track this season");
        loading = false;
        co_return;
    }
    const int track = Data::seasonTracks[static_cast<std::size_t>(chosen)];
    const auto load = w.scenes().loadSceneAsync("race" + wire::formatInt(track));
    if (!load) {
        loading = false;
        co_return;
    }
    while (!load->isDone()) {
        const float shown = std::min(1.0f, load->progress() / 0.9f) * 100.0f;
        scene::setText(text, "Loading " + wire::formatFloat(shown) + "%");
        co_await nextFrame();
    }
}

}  // namespace dh
