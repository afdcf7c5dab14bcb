// The menu music: a base track and, two times in three, a layer over it, redrawn at the end of
// each base track for as long as the menu scene lives.
// Scene bindings (content/menu_scene): the clips and both sources; an unset one is skipped.
#pragma once

#include <array>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class AudioSource;

class musicMenu : public Component {
public:
    std::array<AudioClipRef, 4> songs;  // scene: 0 and 1 layers, 2 and 3 base tracks
    AudioSource* music1 = nullptr;      // scene: plays the base track
    AudioSource* music2 = nullptr;      // scene: plays the layer
    int random = 0;                     // the last draw: 0 or 1 a layer, 2 none new

    void awake() override;
    void start() override;  // starts begin()
    Routine begin();        // volumes 0.4 and 0.6, half a second, then PlayMusic()
    void PlayMusic();
};

}  // namespace dh
