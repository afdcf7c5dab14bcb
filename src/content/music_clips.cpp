#include "content/music_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "content/synth_parts.h"
#include "engine/parallel_jobs.h"

namespace dh {

namespace {

using synth::kTau;
using synth::LowPass;
using synth::Noise;

constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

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

double hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

enum class Voice { Bass, Lead, Pluck, Pad, Bell };
enum class Drum { Kick, Snare, Hat, OpenHat };

// One note of a voice as it sounds from its start, sample by sample: its own oscillator, filter
// and envelope, stepped by multiplication rather than a per-sample exp. A note of one voice, pitch
// and length sounds the same wherever it falls.
class NoteSound {
public:
    NoteSound(Voice v, std::size_t lengthFrames, int midi, int rate)
        : v_(v),
          rate_(rate),
          f_(hz(midi)),
          dt_(1.0 / rate),
          length_(static_cast<double>(lengthFrames) * dt_),
          release_(v == Voice::Pad ? 0.35 : v == Voice::Bell ? 0.6 : 0.05),
          attack_(v == Voice::Pad ? 0.25 : v == Voice::Lead ? 0.012 : 0.004),
          frames_(lengthFrames + static_cast<std::size_t>(std::lround(release_ * rate))),
          leadCutoff_(LowPass::coefficient(2600.0, rate)),
          padCutoff_(LowPass::coefficient(900.0, rate)),
          decayStep_(static_cast<float>(std::exp(-dt_ / (v == Voice::Pluck  ? 0.22
                                                         : v == Voice::Bell ? 0.5
                                                         : v == Voice::Bass ? 0.45
                                                                            : 3.0)))) {}

    std::size_t frames() const { return frames_; }  // the note and its release

    float next() {
        const std::size_t i = i_++;
        const double t = static_cast<double>(i) * dt_;
        double env = std::min(1.0, t / attack_) * decay_;
        if (t > length_) env *= std::max(0.0, 1.0 - (t - length_) / release_);
        decay_ *= decayStep_;
        float s = 0.0f;
        switch (v_) {
            case Voice::Bass: {
                phase_ += f_ * dt_;
                const float saw = static_cast<float>(2.0 * (phase_ - std::floor(phase_)) - 1.0);
                const double half = 0.5 * phase_ - std::floor(0.5 * phase_);
                const float sub = static_cast<float>(4.0 * std::fabs(half - 0.5) - 1.0);  // an octave down
                if ((i & 31) == 0) cutoff_ = LowPass::coefficient(350.0 + 1400.0 * decay_, rate_);
                s = lp_.step(saw, cutoff_) + 0.5f * sub;
                break;
            }
            case Voice::Lead: {
                const double vibrato = t > 0.15 ? 0.004 * std::sin(kTau * 5.5 * t) : 0.0;
                phase_ += f_ * (1.0 + vibrato) * dt_;
                const double p = phase_ - std::floor(phase_);
                const float pulse = p < 0.3 ? 1.0f : -0.6f;
                s = lp_.step(pulse, leadCutoff_);
                break;
            }
            case Voice::Pluck: {
                phase_ += f_ * dt_;
                const double p = phase_ - std::floor(phase_);
                const double p2 = 2.0 * p - std::floor(2.0 * p);
                s = static_cast<float>(4.0 * std::fabs(p - 0.5) - 1.0 + 0.3 * (4.0 * std::fabs(p2 - 0.5) - 1.0));
                break;
            }
            case Voice::Pad: {
                phase_ += f_ * 0.997 * dt_;
                phase2_ += f_ * 1.003 * dt_;
                phase3_ += f_ * 0.5 * dt_;
                const double saws = (phase_ - std::floor(phase_)) + (phase2_ - std::floor(phase2_)) +
                                    0.6 * (phase3_ - std::floor(phase3_));
                s = lp_.step(static_cast<float>(saws - 1.3), padCutoff_);
                break;
            }
            case Voice::Bell: {
                phase_ += f_ * dt_;
                s = static_cast<float>(std::sin(kTau * phase_) + 0.35 * std::sin(kTau * 2.76 * phase_) * decay_);
                break;
            }
        }
        return static_cast<float>(env) * s;
    }

private:
    Voice v_;
    int rate_;
    double f_, dt_, length_, release_, attack_;
    std::size_t frames_;
    float leadCutoff_, padCutoff_, decayStep_;
    std::size_t i_ = 0;
    double phase_ = 0.0, phase2_ = 0.0, phase3_ = 0.0;
    LowPass lp_;
    float cutoff_ = 0.0f;
    float decay_ = 1.0f;
};

// One drum hit from its start.
class DrumSound {
public:
    DrumSound(Drum d, int rate)
        : d_(d),
          rate_(rate),
          dt_(1.0 / rate),
          frames_(static_cast<std::size_t>(std::lround(
              (d == Drum::Kick ? 0.35 : d == Drum::Snare ? 0.25 : d == Drum::OpenHat ? 0.2 : 0.06) * rate))),
          noise_(static_cast<std::uint32_t>(d) * 2654435761u + 1u) {}

    std::size_t frames() const { return frames_; }

    float next() {
        const double t = static_cast<double>(i_++) * dt_;
        float s = 0.0f;
        switch (d_) {
            case Drum::Kick: {
                phase_ += (45.0 + 115.0 * std::exp(-t / 0.035)) * dt_;
                s = static_cast<float>(std::sin(kTau * phase_) * std::exp(-t / 0.16));
                break;
            }
            case Drum::Snare: {
                const float n = noise_.next();
                const float bright = n - lp_.step(n, 600.0, rate_);
                phase_ += 190.0 * dt_;
                s = static_cast<float>(0.8 * bright * std::exp(-t / 0.07) + 0.5 * std::sin(kTau * phase_) * std::exp(-t / 0.04));
                break;
            }
            case Drum::Hat:
            case Drum::OpenHat: {
                const float n = noise_.next();
                const float hiss = n - lp_.step(n, 7000.0, rate_);
                s = static_cast<float>(hiss * std::exp(-t / (d_ == Drum::Hat ? 0.018 : 0.07)));
                break;
            }
        }
        return s;
    }

private:
    Drum d_;
    int rate_;
    double dt_;
    std::size_t frames_;
    Noise noise_;
    LowPass lp_;
    std::size_t i_ = 0;
    double phase_ = 0.0;
};

using Sound = std::variant<NoteSound, DrumSound>;

// A note or drum hit of a score, in the order it was written: the order sounds are summed in.
struct ScoreEvent {
    std::size_t start = 0;   // first sample
    std::size_t frames = 0;  // how many it sounds for, cut at the tune's end
    float amp = 0.0f;
    bool drum = false;
    int kind = 0;  // Voice or Drum
    int midi = 0;
    std::size_t length = 0;  // a note's held samples, before its release

    Sound sound(int rate) const {
        if (drum) return DrumSound(static_cast<Drum>(kind), rate);
        return NoteSound(static_cast<Voice>(kind), length, midi, rate);
    }
};

// A tune as it sounds: its events, its length, the fade at its end and the gain that brings its
// loudest sample to its peak.
struct ScoreData {
    int rate = 44100;
    std::size_t frames = 0, fade = 0;
    float scale = 1.0f;
    std::vector<ScoreEvent> events;
    std::vector<std::uint32_t> byStart;  // events in the order they start

    // The finished sample at `frame` from the sum of its sounds, as the 16-bit samples a held
    // clip would keep.
    float finish(std::size_t frame, float sum) const {
        if (frame + fade >= frames) sum *= static_cast<float>(frames - 1 - frame) / static_cast<float>(fade);
        return static_cast<float>(pcm16(sum * scale)) / 32767.0f;
    }
};

// Plays a score: the sounds that overlap the samples asked for run side by side, each from its
// own start, and are summed in the score's order so every read gives the same samples.
class ScoreReader final : public AudioStream::Reader {
public:
    explicit ScoreReader(std::shared_ptr<const ScoreData> score) : score_(std::move(score)) {
        playing_.reserve(score_->events.size());  // never grows on the sound device's thread
    }

    void seek(std::size_t frame) override {
        const ScoreData& d = *score_;
        at_ = std::min(frame, d.frames);
        playing_.clear();
        next_ = 0;
        for (; next_ < d.byStart.size() && d.events[d.byStart[next_]].start < at_; ++next_) {
            const ScoreEvent& e = d.events[d.byStart[next_]];
            if (e.start + e.frames <= at_) continue;
            Playing& p = begin(d.byStart[next_]);
            std::visit([&](auto& s) {
                for (std::size_t k = e.start; k < at_; ++k) s.next();
            }, p.sound);
            p.done = at_ - e.start;
        }
    }

    void read(float* out, std::size_t n) override {
        const ScoreData& d = *score_;
        n = std::min(n, d.frames - at_);
        std::fill(out, out + n, 0.0f);
        const std::size_t end = at_ + n;
        for (; next_ < d.byStart.size() && d.events[d.byStart[next_]].start < end; ++next_) begin(d.byStart[next_]);
        for (Playing& p : playing_) {
            const ScoreEvent& e = d.events[p.event];
            const std::size_t from = e.start + p.done;
            const std::size_t run = std::min(e.frames - p.done, end - from);
            float* o = out + (from - at_);
            std::visit([&](auto& s) {
                for (std::size_t k = 0; k < run; ++k) o[k] += e.amp * s.next();
            }, p.sound);
            p.done += run;
        }
        std::erase_if(playing_, [&](const Playing& p) { return p.done == d.events[p.event].frames; });
        for (std::size_t k = 0; k < n; ++k) out[k] = d.finish(at_ + k, out[k]);
        at_ = end;
    }

private:
    struct Playing {
        std::uint32_t event;
        std::size_t done;  // samples sounded
        Sound sound;
    };
    Playing& begin(std::uint32_t event) {
        const auto at = std::upper_bound(playing_.begin(), playing_.end(), event,
                                         [](std::uint32_t e, const Playing& p) { return e < p.event; });
        return *playing_.insert(at, Playing{event, 0, score_->events[event].sound(score_->rate)});
    }

    std::shared_ptr<const ScoreData> score_;
    std::size_t at_ = 0;
    std::size_t next_ = 0;            // in byStart: the next event to begin
    std::vector<Playing> playing_;  // in the score's order
};

class ScoreStream final : public AudioStream {
public:
    explicit ScoreStream(std::shared_ptr<const ScoreData> score) : score_(std::move(score)) {}
    std::size_t frames() const override { return score_->frames; }
    std::unique_ptr<Reader> open() const override { return std::make_unique<ScoreReader>(score_); }

private:
    std::shared_ptr<const ScoreData> score_;
};

// A tune written note by note. Once written it becomes a stream; its loudest sample is found
// first by rendering it whole, each distinct sound once and mixed in.
class Score {
public:
    Score(const Tune& tune, int rate) : tune_(tune), rate_(rate) {
        data_.rate = rate;
        data_.frames = static_cast<std::size_t>(std::lround(tune.seconds() * rate));
    }

    // `beat` and `beats` in quarter notes from the start of the tune.
    void note(Voice v, double beat, double beats, int midi, float amp) {
        const std::size_t length = frames(beats * tune_.beatSeconds());
        add(ScoreEvent{at(beat), NoteSound(v, length, midi, rate_).frames(), amp, false, static_cast<int>(v), midi, length});
    }

    void drum(Drum d, double beat, float amp) {
        add(ScoreEvent{at(beat), DrumSound(d, rate_).frames(), amp, true, static_cast<int>(d), 0, 0});
    }

    // The stream of the tune, peak-normalised to `peak`, with a short fade at the end so no note
    // clicks off.
    std::shared_ptr<const AudioStream> stream(float peak) {
        const std::vector<float> whole = render();
        data_.fade = std::min(data_.frames, frames(0.02));
        float top = 0.0f;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            float s = whole[i];
            if (i + data_.fade >= data_.frames) s *= static_cast<float>(data_.frames - 1 - i) / static_cast<float>(data_.fade);
            top = std::max(top, std::fabs(s));
        }
        if (top > 0.0f) data_.scale = peak / top;
        data_.byStart.resize(data_.events.size());
        for (std::uint32_t i = 0; i < data_.byStart.size(); ++i) data_.byStart[i] = i;
        std::stable_sort(data_.byStart.begin(), data_.byStart.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return data_.events[a].start < data_.events[b].start; });
        return std::make_shared<ScoreStream>(std::make_shared<const ScoreData>(std::move(data_)));
    }

    const Tune& tune() const { return tune_; }

private:
    void add(ScoreEvent e) {
        e.frames = std::min(e.frames, data_.frames - e.start);
        if (e.frames > 0) data_.events.push_back(e);
    }

    // Every sample before the fade, summed as a reader sums them.
    std::vector<float> render() const {
        std::vector<float> out(data_.frames, 0.0f);
        std::map<std::tuple<bool, int, int, std::size_t>, std::vector<float>> sounds;
        for (const ScoreEvent& e : data_.events) {
            auto it = sounds.find({e.drum, e.kind, e.midi, e.length});
            if (it == sounds.end()) {
                Sound sound = e.sound(rate_);
                std::vector<float> samples(std::visit([](auto& s) { return s.frames(); }, sound));
                std::visit([&](auto& s) {
                    for (float& v : samples) v = s.next();
                }, sound);
                it = sounds.emplace(std::make_tuple(e.drum, e.kind, e.midi, e.length), std::move(samples)).first;
            }
            for (std::size_t i = 0; i < e.frames; ++i) out[e.start + i] += e.amp * it->second[i];
        }
        return out;
    }
    std::size_t at(double beat) const {
        return std::min(data_.frames, static_cast<std::size_t>(std::lround(beat * tune_.beatSeconds() * rate_)));
    }
    std::size_t frames(double seconds) const { return static_cast<std::size_t>(std::lround(seconds * rate_)); }

    const Tune& tune_;
    int rate_;
    ScoreData data_;
};

// Deterministic draws for the melody writer.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    int roll(int n) {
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
        if (lastBar && style != 2 && b == beats - 1)  // a fill into the next clip
            for (int q = 1; q < 4; ++q) s.drum(Drum::Snare, b + 0.25 * q, amp * (0.4f + 0.15f * q));
    }
}

// Bass: 0 driving eighths with octave jumps, 1 root-fifth-octave figure, 2 long roots.
void bass(Score& s, int style, float amp) {
    const Tune& t = s.tune();
    for (int bar = 0; bar < t.bars; ++bar) {
        const int root = t.note(t.chords[static_cast<std::size_t>(bar) % t.chords.size()] - 7);
        const double b0 = bar * 4.0;
        switch (style) {
            case 0:
                for (int e = 0; e < 8; ++e) s.note(Voice::Bass, b0 + 0.5 * e, 0.4, root + (e % 4 == 3 ? 12 : 0), amp);
                break;
            case 1: {
                const double at[] = {0.0, 0.75, 1.5, 2.0, 2.75, 3.5};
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
    static const std::vector<std::vector<double>> rhythms = {
        {1.0, 0.5, 0.5, 1.0, 1.0}, {0.5, 0.5, 0.5, 0.5, 2.0}, {1.5, 0.5, 1.0, 1.0}, {0.75, 0.75, 0.5, 1.0, 1.0}};
    Dice dice(seed);
    std::vector<int> phrase;  // rhythm of each bar of a phrase
    for (int i = 0; i < 4; ++i) phrase.push_back(dice.roll(static_cast<int>(rhythms.size())));
    int degree = 7 * octave + t.chords[0] + 2;
    for (int bar = 0; bar < t.bars; ++bar) {
        const int chord = t.chords[static_cast<std::size_t>(bar) % t.chords.size()];
        const auto& rhythm = rhythms[static_cast<std::size_t>(phrase[static_cast<std::size_t>(bar % 4)])];
        double beat = bar * 4.0;
        const bool ending = bar % 4 == 3;
        for (std::size_t k = 0; k < rhythm.size(); ++k) {
            const bool strong = std::fmod(beat, 1.0) == 0.0 && (static_cast<int>(beat) % 2 == 0);
            if (strong) {
                // Nearest tone of the chord (root, third, fifth) in the melody's register.
                int best = degree, dist = 99;
                for (int c = 7 * octave - 7; c <= 7 * octave + 14; ++c) {
                    const int rel = ((c - chord) % 7 + 7) % 7;
                    if ((rel == 0 || rel == 2 || rel == 4) && std::abs(c - degree) < dist) {
                        best = c;
                        dist = std::abs(c - degree);
                    }
                }
                degree = best;
            } else {
                const int steps[] = {-2, -1, -1, 1, 1, 2};
                degree += steps[dice.roll(6)];
            }
            degree = std::clamp(degree, 7 * octave - 2, 7 * octave + 9);
            const bool last = ending && k + 1 == rhythm.size();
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
    for (double beat = 0.0; beat < t.bars * 4.0 - 1e-9; beat += step, ++k) {
        const int chord = t.chordAt(beat);
        s.note(voice, beat, step * 0.8, t.note(7 * octave + chord + pattern[k % 6]), amp);
    }
}

AudioClipRef clip(const std::string& name, const Tune& tune, int rate, bool withSamples, float peak,
                  void (*write)(Score&)) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    if (!withSamples) {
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

    add(m.finish, "finish", end, 0.8f, [](Score& s) {
        // A rising fanfare that lands on a held chord over a snare roll.
        const int rise[] = {0, 2, 4, 7};
        for (int k = 0; k < 4; ++k) s.note(Voice::Lead, 0.5 * k, 0.45, s.tune().note(rise[k] + 7), 0.3f);
        for (int tone : {7, 9, 11, 14}) s.note(Voice::Pad, 2.0, 5.0, s.tune().note(tone), 0.15f);
        s.note(Voice::Lead, 2.0, 3.5, s.tune().note(14), 0.3f);
        s.note(Voice::Bass, 2.0, 3.0, s.tune().note(-7), 0.5f);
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
    runJobs(jobs, withSamples ? jobThreads() : 1);
    return m;
}

}  // namespace dh
