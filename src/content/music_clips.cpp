/*
 * Composes the game's tunes as scores and turns them into audio clips. synthesizeMusicClips pairs
 * each slot of MusicClips with a tune and a writer function; the writers layer drums, bass,
 * chords, melody and arpeggio onto a Score, and clip() makes the stream from it. Each clip is a
 * job that writes only its own slot and reads a shared tune, so jobs need no locking among
 * themselves. The melodies draw from fixed seeds, which keeps the music the same from run to run.
 */
#include "content/music_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/music_score.h"
#include "engine/parallel_jobs.h"

namespace dh {

namespace {

using music::Drum;
using music::kMajor;
using music::kMinor;
using music::Score;
using music::Tune;
using music::Voice;

// Deterministic draws for the melody writer.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    int roll(int n) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
        // The result uses the high bits because the low bits of such a generator repeat after a
        // few draws. n must be above zero.
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<std::uint32_t>(n));
    }

private:
    std::uint32_t state_;
};

// ---- Parts a tune is made of ----

// Drums: 0 four on the floor with eighth hats, 1 a broken beat with sixteenth hats, 2 a half-time
// shuffle (pre-race and menu).
void drums(Score& s, int style, float amp) {
    const int beats = s.tune().bars * 4;
    for (int b = 0; b < beats; ++b) {
        const bool lastBar = b >= beats - 4;
        switch (style) {
            case 0:
                s.drum(Drum::Kick, b, amp);
                if (b % 2 == 1) s.drum(Drum::Snare, b, amp * 0.8f);
                s.drum(Drum::Hat, b, amp * 0.35f);
                s.drum(Drum::OpenHat, b + 0.5, amp * 0.3f);
                break;
            case 1:
                // Over a bar the kicks fall on beats 0, 1.5 and 2.75, around snares on 1 and 3.
                if (b % 4 == 0) s.drum(Drum::Kick, b, amp);
                if (b % 4 == 1) s.drum(Drum::Kick, b + 0.5, amp * 0.8f);
                if (b % 4 == 2) s.drum(Drum::Kick, b + 0.75, amp * 0.9f);
                if (b % 2 == 1) s.drum(Drum::Snare, b, amp * 0.85f);
                for (int q = 0; q < 4; ++q) s.drum(Drum::Hat, b + 0.25 * q, amp * (q == 0 ? 0.4f : 0.2f));
                break;
            default:
                if (b % 4 == 0) s.drum(Drum::Kick, b, amp);
                if (b % 4 == 2) s.drum(Drum::Snare, b, amp * 0.6f);
                s.drum(Drum::Hat, b, amp * 0.25f);
                s.drum(Drum::Hat, b + 0.66, amp * 0.18f);
                break;
        }
        // Three extra snares rise through the last beat at 0.55, 0.7 and 0.85 of amp. Style 2 has
        // no fill.
        if (lastBar && style != 2 && b == beats - 1)  // a fill into the next clip
            for (int q = 1; q < 4; ++q) s.drum(Drum::Snare, b + 0.25 * q, amp * (0.4f + 0.15f * q));
    }
}

// Bass: 0 driving eighths with octave jumps, 1 root-fifth-octave figure, 2 long roots.
void bass(Score& s, int style, float amp) {
    const Tune& t = s.tune();
    for (int bar = 0; bar < t.bars; ++bar) {
        // Chords are scale degrees, seven to the octave, so -7 drops the root an octave before
        // note() turns it into a pitch. Offsets added to root afterwards are semitones, where an
        // octave is 12. A chord list shorter than the tune repeats.
        const int root = t.note(t.chords[static_cast<std::size_t>(bar) % t.chords.size()] - 7);
        const double b0 = bar * 4.0;
        switch (style) {
            case 0:
                for (int e = 0; e < 8; ++e) s.note(Voice::Bass, b0 + 0.5 * e, 0.4, root + (e % 4 == 3 ? 12 : 0), amp);
                break;
            case 1: {
                const double at[] = {0.0, 0.75, 1.5, 2.0, 2.75, 3.5};
                // Semitones above the root: 7 is the fifth, 12 the octave, 10 the minor seventh
                // that leads on to the next bar.
                const int step[] = {0, 0, 7, 12, 7, 10};
                for (int k = 0; k < 6; ++k) s.note(Voice::Bass, b0 + at[k], 0.45, root + step[k], amp);
                break;
            }
            default:
                s.note(Voice::Bass, b0, 1.8, root, amp);
                s.note(Voice::Bass, b0 + 2.5, 1.2, root + 7, amp * 0.8f);
                break;
        }
    }
}

// Chords: 0 held pad, 1 offbeat stabs on the pluck.
void chords(Score& s, int style, float amp) {
    const Tune& t = s.tune();
    for (int bar = 0; bar < t.bars; ++bar) {
        const int r = t.chords[static_cast<std::size_t>(bar) % t.chords.size()];
        // Root, third and fifth are every other scale degree, so the scale itself decides whether
        // a chord is major or minor. The +7 puts them two octaves above the bass root.
        const int tones[3] = {t.note(r + 7), t.note(r + 9), t.note(r + 11)};
        for (int tone : tones) {
            if (style == 0) {
                s.note(Voice::Pad, bar * 4.0, 3.7, tone, amp);
            } else {
                for (int k = 0; k < 4; ++k) s.note(Voice::Pluck, bar * 4.0 + k + 0.5, 0.25, tone, amp);
            }
        }
    }
}

// A melody over the chords: chord tones on strong beats, steps between, a four-bar phrase whose
// second half answers the first. `voice` and `octave` set its colour and register.
void melody(Score& s, Voice voice, int octave, std::uint32_t seed, float amp) {
    const Tune& t = s.tune();
    // Each rhythm must add up to four beats, or the notes would drift off the bar. Keep the
    // lengths multiples of a quarter beat too: those are exact in binary, and the strong-beat test
    // below compares with 0.0 exactly.
    static const std::vector<std::vector<double>> rhythms = {
        {1.0, 0.5, 0.5, 1.0, 1.0}, {0.5, 0.5, 0.5, 0.5, 2.0}, {1.5, 0.5, 1.0, 1.0}, {0.75, 0.75, 0.5, 1.0, 1.0}};
    Dice dice(seed);
    // Rolled once, so each group of four bars repeats the same rhythms while the pitches go on
    // changing.
    std::vector<int> phrase;  // rhythm of each bar of a phrase
    for (int i = 0; i < 4; ++i) phrase.push_back(dice.roll(static_cast<int>(rhythms.size())));
    // Starts on the third of the first chord.
    int degree = 7 * octave + t.chords[0] + 2;
    for (int bar = 0; bar < t.bars; ++bar) {
        const int chord = t.chords[static_cast<std::size_t>(bar) % t.chords.size()];
        const auto& rhythm = rhythms[static_cast<std::size_t>(phrase[static_cast<std::size_t>(bar % 4)])];
        double beat = bar * 4.0;
        const bool ending = bar % 4 == 3;
        for (std::size_t k = 0; k < rhythm.size(); ++k) {
            // True on beats 0 and 2 of a bar.
            const bool strong = std::fmod(beat, 1.0) == 0.0 && (static_cast<int>(beat) % 2 == 0);
            if (strong) {
                // Nearest tone of the chord (root, third, fifth) in the melody's register.
                int best = degree, dist = 99;
                for (int c = 7 * octave - 7; c <= 7 * octave + 14; ++c) {
                    // The remainder of a negative number is negative in C++, hence the second
                    // step: c = 0 over chord 5 gives -5, then 2, the third of the chord. On a tie
                    // the lower tone wins, as the search goes upwards and needs a strictly smaller
                    // distance.
                    const int rel = ((c - chord) % 7 + 7) % 7;
                    if ((rel == 0 || rel == 2 || rel == 4) && std::abs(c - degree) < dist) {
                        best = c;
                        dist = std::abs(c - degree);
                    }
                }
                degree = best;
            } else {
                // Single steps are listed twice, so they come up twice as often as leaps of two.
                // The roll must match the number of entries.
                const int steps[] = {-2, -1, -1, 1, 1, 2};
                degree += steps[dice.roll(6)];
            }
            // Keeps a random walk in register: octave 1 allows degrees 5 to 16.
            degree = std::clamp(degree, 7 * octave - 2, 7 * octave + 9);
            const bool last = ending && k + 1 == rhythm.size();
            // Set after the clamp, and also the degree from which the next phrase sets out.
            if (last) degree = 7 * octave + chord;  // the phrase lands on the chord's root
            const double length = rhythm[k] * (voice == Voice::Lead ? 0.9 : 0.6);
            s.note(voice, beat, length, t.note(degree + 7), amp);
            beat += rhythm[k];
        }
    }
}

// Broken chords in sixteenths (race) or eighths (slower tunes).
void arpeggio(Score& s, Voice voice, double step, int octave, float amp) {
    const Tune& t = s.tune();
    const int pattern[] = {0, 2, 4, 7, 4, 2};
    int k = 0;
    // The small margin keeps rounding in the summed steps from adding a note at the tune's very
    // end.
    for (double beat = 0.0; beat < t.bars * 4.0 - 1e-9; beat += step, ++k) {
        const int chord = t.chordAt(beat);
        // k runs on across bar lines, so the six-note figure shifts against the bar: with sixteen
        // steps a bar, the second bar begins at entry 4. The chord still changes on time because
        // it is looked up by beat.
        s.note(voice, beat, step * 0.8, t.note(7 * octave + chord + pattern[k % 6]), amp);
    }
}

// `write` is a plain function pointer, so the writers passed in must be lambdas without captures.
AudioClipRef clip(const std::string& name, const Tune& tune, int rate, bool withSamples, float peak,
                  void (*write)(Score&)) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    if (!withSamples) {
        // The same rounding as in Score's constructor, so a clip is equally long with and without
        // samples.
        c->silentFrames = static_cast<std::size_t>(std::lround(tune.seconds() * rate));
        return c;
    }
    Score score(tune, rate);
    write(score);
    c->stream = score.stream(peak);
    return c;
}

// ---- The tunes ----

constexpr float kBasePeak = 0.85f;
constexpr float kLayerPeak = 0.6f;  // a layer sits under the base track it plays with

Tune groupA() { return Tune{140.0, 8, 45, kMinor, {0, 5, 2, 6, 0, 5, 6, 4}}; }  // A minor
Tune groupB() { return Tune{140.0, 8, 40, kMinor, {0, 3, 5, 6, 0, 3, 2, 6}}; }  // E minor
Tune preRace(int n) { return n == 0 ? Tune{100.0, 4, 45, kMinor, {0, 5, 3, 4}} : Tune{100.0, 4, 40, kMinor, {0, 2, 5, 6}}; }
Tune menuTune() { return Tune{110.0, 8, 48, kMajor, {0, 4, 5, 3, 0, 4, 3, 4}}; }  // C major
Tune finishTune() { return Tune{120.0, 2, 45, kMajor, {0, 0}}; }                // A major

}  // namespace

MusicClips synthesizeMusicClips(int rate, bool withSamples) {
    MusicClips m;
    // The jobs hold references to these tunes and to the slots of m, so both must stay in place
    // until the jobs have run.
    const Tune a = groupA(), b = groupB(), p0 = preRace(0), p1 = preRace(1), menu = menuTune(), end = finishTune();
    // Every clip is a score of its own, so they are rendered side by side.
    std::vector<std::function<void()>> jobs;
    const auto add = [&](AudioClipRef& out, const char* name, const Tune& tune, float peak, void (*write)(Score&)) {
        jobs.emplace_back([&out, name, &tune, peak, write, rate, withSamples] {
            out = clip(name, tune, rate, withSamples, peak, write);
        });
    };

    add(m.preRace[0], "prerace1", p0, 0.7f, [](Score& s) {
        drums(s, 2, 0.5f);
        bass(s, 2, 0.5f);
        chords(s, 0, 0.18f);
        arpeggio(s, Voice::Pluck, 0.5, 1, 0.22f);
    });
    add(m.preRace[1], "prerace2", p1, 0.7f, [](Score& s) {
        drums(s, 2, 0.5f);
        bass(s, 2, 0.5f);
        chords(s, 0, 0.15f);
        melody(s, Voice::Bell, 1, 11, 0.25f);
    });

    // Race group A and B: two grooves each over the same chords.
    const auto baseA0 = [](Score& s) {
        drums(s, 0, 0.8f);
        bass(s, 0, 0.5f);
        chords(s, 1, 0.12f);
    };
    const auto baseA1 = [](Score& s) {
        drums(s, 1, 0.8f);
        bass(s, 1, 0.5f);
        chords(s, 0, 0.12f);
    };
    add(m.raceBase[0], "raceA1", a, kBasePeak, baseA0);
    add(m.raceBase[1], "raceA2", a, kBasePeak, baseA1);
    add(m.raceBase[2], "raceB1", b, kBasePeak, baseA0);
    add(m.raceBase[3], "raceB2", b, kBasePeak, baseA1);
    add(m.raceLayers[0], "layerA1", a, kLayerPeak, [](Score& s) { melody(s, Voice::Lead, 1, 3, 0.3f); });
    add(m.raceLayers[1], "layerA2", a, kLayerPeak, [](Score& s) { arpeggio(s, Voice::Pluck, 0.25, 1, 0.25f); });
    add(m.raceLayers[2], "layerB1", b, kLayerPeak, [](Score& s) { melody(s, Voice::Lead, 1, 7, 0.3f); });
    add(m.raceLayers[3], "layerB2", b, kLayerPeak, [](Score& s) { arpeggio(s, Voice::Pluck, 0.25, 2, 0.25f); });

    // Meant for a tune of eight beats: the run-up takes beats 0 to 2 and the held pad ends at beat
    // 7, which leaves room for its release.
    add(m.finish, "finish", end, 0.8f, [](Score& s) {
        // A rising fanfare that lands on a held chord over a snare roll.
        const int rise[] = {0, 2, 4, 7};
        // Rises over root, third, fifth and octave in half-beat steps; the landing note on beat 2
        // repeats the octave.
        for (int k = 0; k < 4; ++k) s.note(Voice::Lead, 0.5 * k, 0.45, s.tune().note(rise[k] + 7), 0.3f);
        for (int tone : {7, 9, 11, 14}) s.note(Voice::Pad, 2.0, 5.0, s.tune().note(tone), 0.15f);
        s.note(Voice::Lead, 2.0, 3.5, s.tune().note(14), 0.3f);
        s.note(Voice::Bass, 2.0, 3.0, s.tune().note(-7), 0.5f);
        // Eight hits from 0.2 to 0.55 fill beats 0 to 1.75, just ahead of the kick on beat 2.
        for (int k = 0; k < 8; ++k) s.drum(Drum::Snare, 0.25 * k, 0.2f + 0.05f * k);
        s.drum(Drum::Kick, 2.0, 0.9f);
        s.drum(Drum::OpenHat, 2.0, 0.5f);
    });

    add(m.menu[0], "menuLayer1", menu, kLayerPeak, [](Score& s) { melody(s, Voice::Bell, 1, 5, 0.3f); });
    add(m.menu[1], "menuLayer2", menu, kLayerPeak, [](Score& s) { arpeggio(s, Voice::Pluck, 0.5, 1, 0.25f); });
    add(m.menu[2], "menu1", menu, kBasePeak, [](Score& s) {
        drums(s, 2, 0.6f);
        bass(s, 2, 0.5f);
        chords(s, 0, 0.15f);
    });
    add(m.menu[3], "menu2", menu, kBasePeak, [](Score& s) {
        drums(s, 0, 0.5f);
        bass(s, 1, 0.45f);
        chords(s, 1, 0.12f);
    });
    // Without samples a job only computes a length, so one thread will do.
    runJobs(jobs, withSamples ? jobThreads() : 1);
    return m;
}

}  // namespace dh
