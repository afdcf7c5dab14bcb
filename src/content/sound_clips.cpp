/*
 * Computes the sound effects from sines, filtered noise and envelopes. Each recipe passes a
 * function of time to make, which calls it once per frame in order, scales the result to a common
 * peak and stores it as 16-bit samples. Many recipes keep a noise generator, a filter or a running
 * phase inside a mutable lambda, so repeated or reordered calls would change the sound.
 * synthesizeSoundClips runs the recipes as independent jobs and gathers the clips, which byName
 * then looks up by their name strings.
 */
#include "content/sound_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "content/synth_parts.h"
#include "engine/parallel_jobs.h"

namespace dh {

namespace {

using synth::kTau;
using synth::LowPass;
using synth::Noise;

constexpr float kPeak = 0.9f;  // every clip is normalised to this peak

// Weights inside a recipe set only the balance between its parts, since the final gain cancels
// their overall level. Making one clip louder than another therefore has to happen at playback or
// here, not in the recipe.
AudioClipRef make(const std::string& name, int rate, bool withSamples, double seconds, const std::function<float(double t)>& sample) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    // Rounded rather than cut off, because a product such as 0.55 * 44100 may land just under
    // 24255 and would lose a frame.
    const auto count = static_cast<size_t>(std::lround(seconds * rate));
    if (!withSamples) {
        // The length is still recorded, and the recipe is never called, so this path costs next to
        // nothing.
        clip->silentFrames = count;
        return clip;
    }
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = sample(static_cast<double>(i) / rate);
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // The loudest sample ends at exactly the peak: a raw maximum of 1.8 gives a gain of 0.5. A
    // clip of pure zeros keeps gain 1 instead of dividing by zero.
    const float gain = peak > 0.0f ? kPeak / peak : 1.0f;
    // Kept as 16-bit, as the device plays them: half the memory of floats.
    clip->pcm.reserve(count);
    for (float s : samples) clip->pcm.push_back(pcm16(s * gain));
    return clip;
}

// Linear rise times exponential fall. The fall starts at t = 0, not after the attack, so the top
// stays slightly below 1. With an attack of 0.002 and a decay of 0.12, the value is about 0.5 at 1
// ms and 0.37 at 120 ms. An attack of zero or less starts at full level.
float envelope(double t, double attack, double decayTau) {
    const double a = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return static_cast<float>(a * std::exp(-t / decayTau));
}

AudioClipRef engineLoop(int rate, bool withSamples) {
    // One second of whole cycles of every partial, so the loop point is seamless. The 55 Hz
    // fundamental with a 27.5 Hz firing pulse reads as a small four-cylinder at idle.
    return make("engine", rate, withSamples, 1.0, [](double t) {
        double s = 0.0;
        const double amps[] = {1.0, 0.6, 0.45, 0.25, 0.18, 0.1};
        // Harmonics at 55, 110 and so on up to 330 Hz. The fixed phase offsets keep their crests
        // from lining up into one sharp spike, which would make the normalised loop quieter.
        for (int h = 0; h < 6; ++h) s += amps[h] * std::sin(kTau * 55.0 * (h + 1) * t + h * 0.7);
        const double pulse = 0.65 + 0.35 * std::sin(kTau * 27.5 * t);
        return static_cast<float>(s * pulse);
    });
}

AudioClipRef crash(int rate, bool withSamples) {
    // The seed fixes the noise sequence, so the clip is identical on every run; the other noisy
    // recipes use different seeds so that they don't share a pattern.
    Noise noise(7);
    LowPass lp;
    return make("crash", rate, withSamples, 0.7, [=](double t) mutable {
        const float n = lp.step(noise.next(), 3500.0, rate) * envelope(t, 0.002, 0.12);
        const float thump = static_cast<float>(std::sin(kTau * 70.0 * t)) * envelope(t, 0.001, 0.08);
        float rattle = 0.0f;
        // These frequencies are not multiples of one another, so they ring like struck metal
        // rather than form a note.
        for (double f : {523.0, 817.0, 1290.0, 1933.0}) rattle += static_cast<float>(std::sin(kTau * f * t));
        rattle *= 0.2f * envelope(t, 0.001, 0.2);
        return n + 0.9f * thump + rattle;
    });
}

AudioClipRef explosion(int rate, bool withSamples) {
    Noise noise(11);
    LowPass lp;
    return make("explosion", rate, withSamples, 1.6, [=](double t) mutable {
        // The cutoff falls from 2600 Hz towards 200 Hz, so the noise opens bright and darkens into
        // a rumble.
        const double cutoff = 200.0 + 2400.0 * std::exp(-t / 0.25);
        const float rumble = lp.step(noise.next(), cutoff, rate) * envelope(t, 0.005, 0.45);
        const double f = 45.0 * std::exp(-t / 0.8) + 25.0;
        const float boom = static_cast<float>(std::sin(kTau * f * t)) * envelope(t, 0.002, 0.3);
        return rumble * 1.4f + boom;
    });
}

AudioClipRef squeal(int rate, bool withSamples) {
    Noise noise(13);
    LowPass lp;
    return make("squeal", rate, withSamples, 0.8, [=](double t) mutable {
        const double vibrato = 40.0 * std::sin(kTau * 9.0 * t);
        // Dividing by the 9 Hz wobble rate turns the amount into a frequency swing: the slope of
        // this phase moves the pitch 40 Hz either side of 2200.
        const double phase = kTau * 2200.0 * t + vibrato / 9.0;
        const float tone = static_cast<float>(std::sin(phase) + 0.3 * std::sin(2.0 * phase));
        const float hiss = (noise.next() - lp.step(noise.next(), 1800.0, rate)) * 0.3f;
        // The fade reaches zero at the clip's length, so playback doesn't end in a click. The last
        // frame lies before 0.8 s, which keeps the factor from going negative.
        const float env = static_cast<float>(std::min(1.0, t / 0.05) * std::min(1.0, (0.8 - t) / 0.2));
        return (tone + hiss) * env;
    });
}

AudioClipRef click(int rate, bool withSamples) {
    return make("click", rate, withSamples, 0.06, [](double t) {
        const float tone = static_cast<float>(std::sin(kTau * 1800.0 * t)) * envelope(t, 0.0005, 0.012);
        // A ramp from 1 to 0 over the first 2 ms gives the tone a hard front edge.
        const float tick = t < 0.002 ? 1.0f - static_cast<float>(t / 0.002) : 0.0f;
        return tone + 0.5f * tick;
    });
}

AudioClipRef coins(int rate, bool withSamples) {
    // Two bright notes (G6 then C7), square-ish.
    return make("coins", rate, withSamples, 0.55, [](double t) {
        auto note = [](double f, double tt) {
            // Before its start a note is silent; without this the negative time would make the
            // envelope negative. Both returns must be float, as the lambda's type is deduced from
            // them.
            if (tt < 0.0) return 0.0f;
            const double s =
                std::sin(kTau * f * tt) + 0.3 * std::sin(kTau * 3.0 * f * tt) + 0.15 * std::sin(kTau * 5.0 * f * tt);
            return static_cast<float>(s) * envelope(tt, 0.002, 0.12);
        };
        // The second note enters at 80 ms, and the first drops to 0.3 at that moment to make room
        // while it rings on.
        return note(1568.0, t) * (t < 0.08 ? 1.0f : 0.3f) + note(2093.0, t - 0.08);
    });
}

AudioClipRef pickup(int rate, bool withSamples) {
    double phase = 0.0;
    return make("pickup", rate, withSamples, 0.35, [=](double t) mutable {
        const double f = 500.0 + 1000.0 * (t / 0.35);
        // Adding up the phase step by step keeps the wave continuous while the pitch climbs from
        // 500 to 1500 Hz. It depends on one call per frame, in order.
        phase += kTau * f / rate;
        // The arcsine of a sine is a triangle between minus and plus half pi; the factor scales it
        // to -1..1.
        const double tri = 2.0 / std::numbers::pi * std::asin(std::sin(phase));
        return static_cast<float>(tri) * static_cast<float>(std::min(1.0, t / 0.01) * std::min(1.0, (0.35 - t) / 0.08));
    });
}

AudioClipRef missile(int rate, bool withSamples) {
    Noise noise(17);
    LowPass lp;
    double phase = 0.0;
    return make("missile", rate, withSamples, 1.0, [=](double t) mutable {
        const float whoosh = lp.step(noise.next(), 600.0 + 2500.0 * t, rate);
        const double f = 300.0 + 500.0 * t;
        phase += kTau * f / rate;
        const float tone = 0.25f * static_cast<float>(std::sin(phase));
        const float env = static_cast<float>(std::min(1.0, t / 0.1) * std::min(1.0, (1.0 - t) / 0.3));
        return (whoosh * 2.0f + tone) * env;
    });
}

AudioClipRef splat(int rate, bool withSamples, const std::string& name = "splat", std::uint32_t seed = 19,
                   double pitch = 1.0) {
    Noise noise(seed);
    LowPass lp;
    double phase = 0.0;
    return make(name, rate, withSamples, 0.3, [=](double t) mutable {
        const float wet = lp.step(noise.next(), 900.0 * pitch, rate) * envelope(t, 0.001, 0.05);
        // Pitch scales the tone and the noise cutoff but not the timing: at 0.8 the tone falls
        // from 160 towards 48 Hz, at 1.3 from 260 towards 78 Hz.
        const double f = (60.0 + 140.0 * std::exp(-t / 0.04)) * pitch;
        phase += kTau * f / rate;
        return wet * 2.0f + static_cast<float>(std::sin(phase)) * envelope(t, 0.001, 0.07);
    });
}

// A start-light beep: a clean tone with a soft edge, so a row of them reads as a countdown.
AudioClipRef beep(const std::string& name, int rate, bool withSamples, double frequency, double seconds) {
    return make(name, rate, withSamples, seconds, [=](double t) {
        // Rises over 5 ms and falls over the last 40 ms, taking whichever is smaller, so neither
        // end clicks.
        const double edge = std::min(1.0, std::min(t / 0.005, (seconds - t) / 0.04));
        const double s = std::sin(kTau * frequency * t) + 0.2 * std::sin(kTau * 2.0 * frequency * t);
        return static_cast<float>(s * edge);
    });
}

// A low moan: a buzzy vowel (saw through two resonances) that sags in pitch, with a slow wobble.
AudioClipRef groan(int rate, bool withSamples, int n) {
    Noise noise(23 + static_cast<std::uint32_t>(n));
    LowPass body, breath;
    double phase = 0.0;
    // The four values of n give base pitches of 85, 103, 121 and 139 Hz, and lengths from 1.1 to
    // 1.7 s.
    const double base = 85.0 + 18.0 * n;
    const double length = 1.1 + 0.2 * n;
    return make("groan" + std::to_string(n + 1), rate, withSamples, length, [=](double t) mutable {
        const double f = base * (1.0 - 0.25 * t / length) * (1.0 + 0.04 * std::sin(kTau * (3.0 + n) * t));
        // Counted in cycles, not radians as elsewhere, so that the fractional part gives the saw
        // directly.
        phase += f / rate;
        const float saw = static_cast<float>(2.0 * (phase - std::floor(phase)) - 1.0);
        // Subtracting half of the darker copy thins the low end and leaves a band in the middle
        // that sounds like a voice.
        const float vowel = body.step(saw, 700.0 + 150.0 * n, rate) - 0.5f * breath.step(saw, 250.0, rate);
        const float rasp = 0.15f * noise.next() * (0.5f + 0.5f * static_cast<float>(std::sin(kTau * f * t)));
        const float env = static_cast<float>(std::min(1.0, t / 0.15) * std::min(1.0, (length - t) / 0.4));
        return (vowel + rasp) * env;
    });
}

// Tyres sliding on oil: the squeal's whine, lower and wavering, over 2.5 s.
AudioClipRef skid(int rate, bool withSamples) {
    Noise noise(29);
    LowPass lp;
    double phase = 0.0;
    return make("skid", rate, withSamples, 2.5, [=](double t) mutable {
        // The centre drifts down from 1500 to 1000 Hz by the end, with a swing of 300 Hz either
        // side.
        const double f = 1500.0 + 300.0 * std::sin(kTau * 2.5 * t) - 200.0 * t;
        phase += kTau * f / rate;
        const float tone = static_cast<float>(std::sin(phase) + 0.25 * std::sin(2.0 * phase));
        const float hiss = lp.step(noise.next(), 2500.0, rate) * 0.5f;
        const float env = static_cast<float>(std::min(1.0, t / 0.05) * std::exp(-t / 1.2));
        return (tone + hiss) * env;
    });
}

// A wet plop: a falling low tone and a splash of filtered noise.
AudioClipRef slickDrop(int rate, bool withSamples) {
    Noise noise(31);
    LowPass lp;
    double phase = 0.0;
    return make("slick", rate, withSamples, 0.4, [=](double t) mutable {
        const double f = 220.0 * std::exp(-t / 0.08) + 70.0;
        phase += kTau * f / rate;
        const float tone = static_cast<float>(std::sin(phase)) * envelope(t, 0.002, 0.09);
        return tone + 0.6f * lp.step(noise.next(), 1200.0, rate) * envelope(t, 0.01, 0.06);
    });
}

}  // namespace

AudioClipRef SoundClips::byName(const std::string& name) const {
    // Matches the clip's name string, not the member's: countBeep answers to "count" and slickDrop
    // to "slick". Empty entries are skipped, so a partly filled set can be searched. splats[0] is
    // left out because it is the same clip as splat. A new clip must be added to this list to be
    // found.
    for (const AudioClipRef& c : {engineLoop, crash, explosion, squeal, click, coins, pickup, missile, splat, countBeep,
                                  goBeep, skid, slickDrop, splats[1], splats[2], groans[0], groans[1], groans[2], groans[3]})
        if (c && c->name == name) return c;
    return nullptr;
}

SoundClips synthesizeSoundClips(int rate, bool withSamples) {
    SoundClips s;
    // Every clip keeps its own state, so they are rendered side by side.
    std::vector<std::function<void()>> jobs = {
        [&] { s.engineLoop = engineLoop(rate, withSamples); },
        [&] { s.crash = crash(rate, withSamples); },
        [&] { s.explosion = explosion(rate, withSamples); },
        [&] { s.squeal = squeal(rate, withSamples); },
        [&] { s.click = click(rate, withSamples); },
        [&] { s.coins = coins(rate, withSamples); },
        [&] { s.pickup = pickup(rate, withSamples); },
        [&] { s.missile = missile(rate, withSamples); },
        [&] { s.splat = splat(rate, withSamples); },
        [&] { s.countBeep = beep("count", rate, withSamples, 880.0, 0.22); },
        [&] { s.goBeep = beep("go", rate, withSamples, 1760.0, 0.6); },
        [&] { s.splats[1] = splat(rate, withSamples, "splat2", 37, 0.8); },
        [&] { s.splats[2] = splat(rate, withSamples, "splat3", 41, 1.3); },
        [&] { s.skid = skid(rate, withSamples); },
        [&] { s.slickDrop = slickDrop(rate, withSamples); },
    };
    // The index is captured by value, since the jobs run after the loop has moved on. Each job
    // writes its own element, so they need no lock.
    for (int n = 0; n < 4; ++n)
        jobs.emplace_back([&, n] { s.groans[static_cast<std::size_t>(n)] = groan(rate, withSamples, n); });
    // The jobs hold references to locals, so they must all have finished before this function goes
    // on. Without samples there is too little work to spread over threads.
    runJobs(jobs, withSamples ? jobThreads() : 1);
    // Must follow the jobs, as splat is empty until its own job has run. The two then share one
    // clip.
    s.splats[0] = s.splat;
    return s;
}

}  // namespace dh
