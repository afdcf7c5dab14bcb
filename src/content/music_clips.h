// The game's music: short tunes with drums, bass, chords and melody, written note by note at
// start-up and made at the given sample rate as they play (each clip a stream). The same call
// always gives the same samples.
//
// Fit: the race base tracks of one group share tempo, key, chords and length with the layers of
// that group, so a layer started with a base track plays in time and in tune over it; the same
// holds for the menu's two base tracks and two layers.
#pragma once

#include <array>

#include "engine/audio/audio_clip.h"

namespace dh {

struct MusicClips {
    std::array<AudioClipRef, 2> preRace;     // while the grid is prepared
    std::array<AudioClipRef, 4> raceBase;    // 0 and 1 group A, 2 and 3 group B
    std::array<AudioClipRef, 4> raceLayers;  // 0 and 1 fit group A, 2 and 3 group B
    AudioClipRef finish;                     // once, at the finish
    std::array<AudioClipRef, 4> menu;        // 0 and 1 layers, 2 and 3 base tracks
};

// withSamples false: each clip has its length but no samples (nothing will hear them).
MusicClips synthesizeMusicClips(int sampleRate = 44100, bool withSamples = true);

}  // namespace dh
