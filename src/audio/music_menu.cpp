/*
 * Menu music as a self-renewing chain: start() launches begin(), which calls PlayMusic() once, and
 * PlayMusic() then books its own next call by the name bound in awake().
 */
#include "audio/music_menu.h"

#include "engine/audio/audio_source.h"
#include "engine/world.h"

namespace dh {

void musicMenu::awake() { bindCall("PlayMusic", [this] { PlayMusic(); }); }

void musicMenu::start() { startRoutine(begin()); }

Routine musicMenu::begin() {
    if (music1) music1->setVolume(0.4f);
    if (music2) music2->setVolume(0.6f);
    co_await wait(0.5);
    PlayMusic();
}

void musicMenu::PlayMusic() {
    Random& draws = world().random();
    const int base = draws.range(2, 3);
    random = draws.range(0, 2);
    if (music1) {
        music1->clip = songs[static_cast<std::size_t>(base)];
        music1->loop = false;
        music1->play();
    }
    if (music2) {
        // A draw of 2 replays the layer the source already holds.
        if (random < 2) music2->clip = songs[static_cast<std::size_t>(random)];
        music2->loop = false;
        music2->play();
    }
    // The base track alone sets the pace. With no source, clip or length the chain ends, since a
    // zero delay would redraw without pause.
    const double length = music1 && music1->clip ? music1->clip->length() : 0.0;
    if (length > 0.0) invoke("PlayMusic", length);
}

}  // namespace dh
