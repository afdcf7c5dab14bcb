// The game's sound effects, synthesized at start-up so the game ships no sound files. The same
// call always gives the same samples.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"

namespace dh {

struct SoundClips {
    AudioClipRef engineLoop;  // seamless loop, for a looping source
    AudioClipRef crash;
    AudioClipRef explosion;
    AudioClipRef squeal;
    AudioClipRef click;  // UI buttons (played once at volume 2)
    AudioClipRef coins;
    AudioClipRef pickup;
    AudioClipRef missile;
    AudioClipRef splat;
    AudioClipRef countBeep;  // the start countdown's 3, 2, 1
    AudioClipRef goBeep;     // and its GO, an octave higher and longer

    // By clip name ("engine", "crash", ...); nullptr when unknown.
    AudioClipRef byName(const std::string& name) const;
};

// withSamples false: each clip has its length but no samples (nothing will hear them).
SoundClips synthesizeSoundClips(int sampleRate = 44100, bool withSamples = true);

}  // namespace dh
