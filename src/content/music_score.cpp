/*
 * Turns notes and drum hits into sound. Score collects events in frames; stream() renders them all
 * once to find the loudest sample, orders them by start and moves the data into a constant
 * ScoreData shared by the stream and its readers. Each ScoreReader then synthesizes the sounds
 * again, block by block, as they are asked for. Both paths use the same NoteSound and DrumSound,
 * summed in the same order, so the level measured beforehand fits what is played. stream() empties
 * the Score, so it has to be the last call on it.
 */
#include "content/music_score.h"

#include <map>
#include <tuple>
#include <utility>
#include <variant>

#include "content/synth_parts.h"

namespace dh::music {

namespace {

using synth::kTau;
using synth::LowPass;
using synth::Noise;

// Equal temperament around MIDI note 69 = 440 Hz: twelve less, 57, gives 220 Hz.
double hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// One note of a voice as it sounds from its start, sample by sample: its own oscillator, filter
// and envelope, stepped by multiplication rather than a per-sample exp. A note of one voice, pitch
// and length sounds the same wherever it falls.
class NoteSound {
public:
    // Members are initialised in the order they are declared, and length_, frames_ and decayStep_
    // use dt_ or release_, so those must stay declared first. frames_ includes the release: a pad
    // at 44100 Hz sounds 15435 frames beyond its written length.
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

    // Each call advances the oscillators, filter and envelope by one frame, so samples can't be
    // skipped or fetched out of order.
    float next() {
        const std::size_t i = i_++;
        const double t = static_cast<double>(i) * dt_;
        // A linear attack times an exponential decay; past the written length a linear release
        // brings it down to zero.
        double env = std::min(1.0, t / attack_) * decay_;
        if (t > length_) env *= std::max(0.0, 1.0 - (t - length_) / release_);
        decay_ *= decayStep_;
        float s = 0.0f;
        switch (v_) {
            case Voice::Bass: {
                phase_ += f_ * dt_;
                const float saw = static_cast<float>(2.0 * (phase_ - std::floor(phase_)) - 1.0);
                // phase_ counts whole cycles and is never wrapped, since half of it drives this
                // sub-oscillator; wrapped to 0..1, the sub would restart every cycle and lose its
                // lower octave. The bell's upper partial relies on the same thing.
                const double half = 0.5 * phase_ - std::floor(0.5 * phase_);
                const float sub = static_cast<float>(4.0 * std::fabs(half - 0.5) - 1.0);  // an octave down
                // The filter closes from 1750 Hz towards 350 Hz as the note decays. Its
                // coefficient is refreshed every 32 samples to save work; sample 0 is included, so
                // cutoff_ is set before its first use.
                if ((i & 31) == 0) cutoff_ = LowPass::coefficient(350.0 + 1400.0 * decay_, rate_);
                s = lp_.step(saw, cutoff_) + 0.5f * sub;
                break;
            }
            case Voice::Lead: {
                const double vibrato = t > 0.15 ? 0.004 * std::sin(kTau * 5.5 * t) : 0.0;
                // The vibrato, 0.4 percent either way after 0.15 s, bends the phase increment
                // rather than the phase, so the wave has no jumps.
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
                // A triangle wave with a quieter one an octave above.
                s = static_cast<float>(4.0 * std::fabs(p - 0.5) - 1.0 + 0.3 * (4.0 * std::fabs(p2 - 0.5) - 1.0));
                break;
            }
            case Voice::Pad: {
                // Two saws detuned by 0.3 percent each way beat slowly against each other: at 440
                // Hz, about 2.6 times a second. The third runs an octave below.
                phase_ += f_ * 0.997 * dt_;
                phase2_ += f_ * 1.003 * dt_;
                phase3_ += f_ * 0.5 * dt_;
                const double saws = (phase_ - std::floor(phase_)) + (phase2_ - std::floor(phase2_)) +
                                    0.6 * (phase3_ - std::floor(phase3_));
                // The three saws add up to 0..2.6, so subtracting 1.3 centres them on zero.
                s = lp_.step(static_cast<float>(saws - 1.3), padCutoff_);
                break;
            }
            case Voice::Bell: {
                phase_ += f_ * dt_;
                // The upper partial is not a whole multiple of the pitch, which gives the metallic
                // ring. It is scaled by decay_ here and again through env, so it dies away sooner
                // than the fundamental.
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
    // The noise seed depends on the kind of drum alone, so every hit of a drum is the same.
    // render() relies on that when it reuses samples.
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
                // The pitch drops from 160 Hz towards 45 Hz within a few hundredths of a second.
                phase_ += (45.0 + 115.0 * std::exp(-t / 0.035)) * dt_;
                s = static_cast<float>(std::sin(kTau * phase_) * std::exp(-t / 0.16));
                break;
            }
            case Drum::Snare: {
                const float n = noise_.next();
                // Noise minus its low-passed self leaves the high part; the hats do the same with
                // a higher cutoff.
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

// `kind` holds a Drum or a Voice depending on the `drum` flag, so the flag must be checked before
// the cast.
Sound soundOf(const ScoreEvent& e, int rate) {
    if (e.drum) return DrumSound(static_cast<Drum>(e.kind), rate);
    return NoteSound(static_cast<Voice>(e.kind), e.length, e.midi, rate);
}

// Plays a score: the sounds that overlap the samples asked for run side by side, each from its
// own start, and are summed in the score's order so every read gives the same samples.
class ScoreReader final : public AudioStream::Reader {
public:
    explicit ScoreReader(std::shared_ptr<const ScoreData> score) : score_(std::move(score)) {
        // An event is in the list at most once, so room for all of them is enough, and clear()
        // keeps that room.
        playing_.reserve(score_->events.size());  // never grows on the sound device's thread
    }

    // Rebuilds the state at `frame`. A sound can't start in the middle, so each one still sounding
    // is run silently from its own start: for a start at 1000 and a seek to 1200, 200 samples are
    // discarded. Events starting exactly at `frame` are left for read().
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

    // Writes at most what is left of the score; any part of `out` beyond that stays untouched.
    void read(float* out, std::size_t n) override {
        const ScoreData& d = *score_;
        n = std::min(n, d.frames - at_);
        std::fill(out, out + n, 0.0f);
        const std::size_t end = at_ + n;
        for (; next_ < d.byStart.size() && d.events[d.byStart[next_]].start < end; ++next_) begin(d.byStart[next_]);
        for (Playing& p : playing_) {
            const ScoreEvent& e = d.events[p.event];
            // A sound carried over continues at at_; a new one begins at its own start. Reading
            // 512 frames from 1000, an event at 1100 is written from out[100] for up to 412
            // samples.
            const std::size_t from = e.start + p.done;
            const std::size_t run = std::min(e.frames - p.done, end - from);
            float* o = out + (from - at_);
            std::visit([&](auto& s) {
                for (std::size_t k = 0; k < run; ++k) o[k] += e.amp * s.next();
            }, p.sound);
            p.done += run;
        }
        // Compares with the event's frames, not the sound's own, because add() may have cut the
        // event at the end of the score.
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
    // Inserts by event index, not by start time. Float sums depend on their order, so this keeps
    // the result equal to render()'s whatever the block size or seek position. The returned
    // reference is good only until the next begin().
    Playing& begin(std::uint32_t event) {
        const auto at = std::upper_bound(playing_.begin(), playing_.end(), event,
                                         [](std::uint32_t e, const Playing& p) { return e < p.event; });
        return *playing_.insert(at, Playing{event, 0, soundOf(score_->events[event], score_->rate)});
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
    // Readers share the constant score but have their own position and sounds, so several can play
    // at once.
    std::unique_ptr<Reader> open() const override { return std::make_unique<ScoreReader>(score_); }

private:
    std::shared_ptr<const ScoreData> score_;
};

}  // namespace

// A linear fade that reaches zero on the last frame. With fade 0 the condition fails for every
// valid frame, so there is no division by zero.
float ScoreData::faded(std::size_t frame, float sum) const {
    if (frame + fade >= frames) sum *= static_cast<float>(frames - 1 - frame) / static_cast<float>(fade);
    return sum;
}

float ScoreData::finish(std::size_t frame, float sum) const {
    return static_cast<float>(pcm16(faded(frame, sum) * scale)) / 32767.0f;
}

Score::Score(const Tune& tune, int rate) : tune_(tune), rate_(rate) {
    data_.rate = rate;
    data_.frames = static_cast<std::size_t>(std::lround(tune.seconds() * rate));
}

void Score::note(Voice v, double beat, double beats, int midi, float amp) {
    // A temporary NoteSound is made only to ask how long the note lasts with its release; `length`
    // is kept as the written length.
    const std::size_t length = frames(beats * tune_.beatSeconds());
    add(ScoreEvent{at(beat), NoteSound(v, length, midi, rate_).frames(), amp, false, static_cast<int>(v), midi, length});
}

void Score::drum(Drum d, double beat, float amp) {
    add(ScoreEvent{at(beat), DrumSound(d, rate_).frames(), amp, true, static_cast<int>(d), 0, 0});
}

std::shared_ptr<const AudioStream> Score::stream(float peak) {
    const std::vector<float> whole = render();
    // Must be set before the loop below, as faded() reads it. The peak is measured after the fade,
    // so a loud sample inside the fade doesn't lower the whole clip.
    data_.fade = std::min(data_.frames, frames(0.02));
    float top = 0.0f;
    for (std::size_t i = 0; i < whole.size(); ++i) top = std::max(top, std::fabs(data_.faded(i, whole[i])));
    // A silent score keeps its default scale instead of dividing by zero.
    if (top > 0.0f) data_.scale = peak / top;
    data_.byStart.resize(data_.events.size());
    for (std::uint32_t i = 0; i < data_.byStart.size(); ++i) data_.byStart[i] = i;
    // Sorts indices and leaves the events alone, because their order is the order of summing.
    std::stable_sort(data_.byStart.begin(), data_.byStart.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return data_.events[a].start < data_.events[b].start; });
    return std::make_shared<ScoreStream>(std::make_shared<const ScoreData>(std::move(data_)));
}

void Score::add(ScoreEvent e) {
    // at() limits start to the score's length, so this unsigned subtraction can't wrap. An event
    // at the very end gets zero frames and is dropped.
    e.frames = std::min(e.frames, data_.frames - e.start);
    if (e.frames > 0) data_.events.push_back(e);
}

std::vector<float> Score::render() const {
    std::vector<float> out(data_.frames, 0.0f);
    // Repeated sounds are synthesized once. Loudness is not part of the key, as it is applied when
    // mixing.
    std::map<std::tuple<bool, int, int, std::size_t>, std::vector<float>> sounds;
    for (const ScoreEvent& e : data_.events) {
        auto it = sounds.find({e.drum, e.kind, e.midi, e.length});
        if (it == sounds.end()) {
            Sound sound = soundOf(e, rate_);
            // Made at full length, not e.frames: the first use may be cut short by the score's end
            // while a later one needs it all.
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

std::size_t Score::at(double beat) const {
    // Rounded from the beat itself rather than from summed steps, so errors don't build up over
    // the tune.
    return std::min(data_.frames, static_cast<std::size_t>(std::lround(beat * tune_.beatSeconds() * rate_)));
}

}  // namespace dh::music
