// The music's notation and its sound: a tune's frame, a score written note by note, and the
// stream that plays it. A score is not held as samples: a reader makes them as a voice plays it,
// each note from its own start, summed in the order they were written, so every read of a score
// gives the same samples, wherever it starts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace dh::music {

inline constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
inline constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// A tune's frame: tempo, length, key and the chord of each bar (root as a scale degree).
struct Tune {
    double bpm = 120.0;
    int bars = 8;
    int tonic = 57;  // MIDI note of the key's root, bass octave
    const int* scale = kMinor;
    std::vector<int> chords;  // one root degree per bar

    double beatSeconds() const { return 60.0 / bpm; }
    double seconds() const { return bars * 4 * beatSeconds(); }
    // MIDI note of scale degree `d` (may be negative or beyond an octave) above the tonic.
    int note(int d) const {
        const int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
        return tonic + 12 * octave + scale[d - 7 * octave];
    }
    int chordAt(double beat) const {
        const int bar = std::clamp(static_cast<int>(beat / 4.0), 0, bars - 1);
        return chords[static_cast<std::size_t>(bar) % chords.size()];
    }
};

enum class Voice { Bass, Lead, Pluck, Pad, Bell };
enum class Drum { Kick, Snare, Hat, OpenHat };

// A note or drum hit of a score, in the order it was written: the order sounds are summed in.
struct ScoreEvent {
    std::size_t start = 0;   // first sample
    std::size_t frames = 0;  // how many it sounds for, cut at the tune's end
    float amp = 0.0f;
    bool drum = false;
    int kind = 0;  // Voice or Drum
    int midi = 0;
    std::size_t length = 0;  // a note's held samples, before its release
};

// A tune as it sounds: its events, its length, the fade at its end and the gain that brings its
// loudest sample to its peak.
struct ScoreData {
    int rate = 44100;
    std::size_t frames = 0, fade = 0;
    float scale = 1.0f;
    std::vector<ScoreEvent> events;
    std::vector<std::uint32_t> byStart;  // events in the order they start

    // The sum of the sounds at `frame`, faded out near the end.
    float faded(std::size_t frame, float sum) const;
    // The finished sample at `frame` from the sum of its sounds, as the 16-bit samples a held
    // clip would keep.
    float finish(std::size_t frame, float sum) const;
};

// A tune written note by note. Once written it becomes a stream; its loudest sample is found
// first by rendering it whole, each distinct sound once and mixed in.
class Score {
public:
    Score(const Tune& tune, int rate);

    // `beat` and `beats` in quarter notes from the start of the tune.
    void note(Voice v, double beat, double beats, int midi, float amp);
    void drum(Drum d, double beat, float amp);

    // The stream of the tune, peak-normalised to `peak`, with a short fade at the end so no note
    // clicks off. Once: the score's notes go to the stream.
    std::shared_ptr<const AudioStream> stream(float peak);

    const Tune& tune() const { return tune_; }

private:
    void add(ScoreEvent e);
    // Every sample before the fade, summed as a reader sums them.
    std::vector<float> render() const;
    std::size_t at(double beat) const;
    std::size_t frames(double seconds) const { return static_cast<std::size_t>(std::lround(seconds * rate_)); }

    const Tune& tune_;
    int rate_;
    ScoreData data_;
};

}  // namespace dh::music
