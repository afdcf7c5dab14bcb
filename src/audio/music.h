// One looping clip and one ending clip on the object's audio source, for scenes that bind it.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/component.h"

namespace dh {

class AudioSource;

class Music : public Component {
public:
    AudioClipRef music;                 // scene: the loop
    AudioClipRef musicEnd;              // scene: the ending, once
    AudioSource* audioSource = nullptr; // the object's source, taken before the first frame

    void start() override;
    void playMusic();     // readies the loop at volume 0.1 without starting it
    void playMusicEnd();  // stops the loop and plays the ending once at volume 0.5
};

}  // namespace dh
