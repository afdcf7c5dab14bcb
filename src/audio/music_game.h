// The race music: a pre-race theme while the grid is prepared, from the start signal a base track
// with an optional layer that fits its group, redrawn at each base track's end, and a finish theme.
// Clips chain by delayed calls after a clip's length; each checks `plaing` before it acts.
//
// Scene bindings (content/race_scene): the clips and both sources; an unset source or clip is
// skipped. Calls in: PlayMusic() from the race's start routine, playMusicEnd() from its finish.
#pragma once

#include <array>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class AudioSource;

class musicGame : public Component {
public:
    static constexpr int kNoLayer = 4;  // `random2` when no layer plays

    std::array<AudioClipRef, 2> songs0;  // scene: pre-race themes
    std::array<AudioClipRef, 4> songs1;  // scene: base tracks; 0 and 1 group A, 2 and 3 group B
    std::array<AudioClipRef, 4> songs2;  // scene: layers; 0 and 1 fit group A, 2 and 3 group B
    int random1 = 0;                     // current base (or pre-race) clip
    int random2 = kNoLayer;              // current layer
    AudioClipRef musicEnd;               // scene: finish theme
    AudioSource* music1 = nullptr;       // scene: plays the base track
    AudioSource* music2 = nullptr;       // scene: plays the layer
    bool plaing = false;                 // race soundtrack active
    int previous = 0;                    // base track before the current one
    float volume = 0.2f;                 // of the race soundtrack, while it fades in

    void awake() override;
    void start() override;  // clears plaing, volume 0.2, the first pre-race theme
    void PlayMusicInit();
    void PlayMusic();       // the start signal
    void nextSong();
    Routine volumeE();      // fades the soundtrack in, 0.01 every 0.2 s up to about 0.61
    void playMusicEnd();    // the finish

private:
    static int group(int base) { return base < 2 ? 0 : 1; }
    void playLayer(int layer);  // kNoLayer stops the layer
    double baseLength() const;
    RoutineHandle fade_;
};

}  // namespace dh
