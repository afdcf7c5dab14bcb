// The game's sound effects, synthesized at start-up so the game ships no sound files. The same
// call always gives the same samples.
#pragma once

#include <array>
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
    // Track objects.
    std::array<AudioClipRef, 3> splats;  // a zombie hit; splats[0] is `splat`
    std::array<AudioClipRef, 4> groans;  // zombies
    AudioClipRef skid;       // a car spinning on a slick, 2.5 s
    AudioClipRef slickDrop;  // a slick landing on the road

    // By clip name ("engine", "crash", ...); nullptr when unknown.
    AudioClipRef byName(const std::string& name) const;
};

// withSamples false: each clip has its length but no samples (nothing will hear them).
SoundClips synthesizeSoundClips(int sampleRate = 44100, bool withSamples = true);

}  // namespace dh
