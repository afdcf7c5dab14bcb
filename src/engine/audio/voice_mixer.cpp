/*
 * Keeps a fixed set of voice slots and sums them into the device's buffer. play fills a slot with
 * a clip, a step and a level; mix has mixSlot add each live slot to the sum and move it on, then
 * applies the gain, the bend and the conversion to 16-bit. A slot goes from live, to voice 0 with
 * its clip still held, to empty once takeFinished moves the clip out. Levels are worked out when a
 * volume changes, so mixing only multiplies.
 */
#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dh {

VoiceMixer::VoiceMixer(int deviceRate, int voices)
    : rate_(std::max(1, deviceRate)), slots_(static_cast<std::size_t>(std::max(1, voices))) {}

float VoiceMixer::bend(float x) {
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    // The curve leaves the knee at slope 1, so there is no kink: 0.9 stays 0.9, 1.0 becomes about
    // 0.976, and larger sums close in on 1.
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return std::copysign(bent, x);
}

VoiceMixer::Slot* VoiceMixer::find(AudioBackend::Voice voice) {
    if (voice == 0) return nullptr;
    for (Slot& s : slots_)
        if (s.voice == voice) return &s;
    return nullptr;
}

const VoiceMixer::Slot* VoiceMixer::find(AudioBackend::Voice voice) const {
    return const_cast<VoiceMixer*>(this)->find(voice);
}

void VoiceMixer::updateLevel(Slot& s) const {
    // A volume that is not a number would be full-scale noise on the device: silence instead.
    const float level = s.volume * master_ / kHeadroom;
    s.level = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}

AudioBackend::Voice VoiceMixer::play(const AudioClipRef& clip, float volume, bool loop) {
    if (!clip || !clip->audible() || clip->sampleRate <= 0) return 0;
    // A slot whose clip was let go first; else one that ended and still holds its clip.
    auto slot = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.voice == 0 && !s.clip; });
    if (slot == slots_.end())
        slot = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.voice == 0; });
    if (slot == slots_.end()) return 0;  // every voice busy
    // Each voice gets a new serial, so an old one held by a caller finds no slot after reuse. The
    // step is clip samples per device sample: 22050 on a 44100 device gives 0.5.
    Slot fresh{next_++, clip, 0.0, static_cast<double>(clip->sampleRate) / rate_, volume, 0.0f, loop};
    if (clip->stream) {
        fresh.reader = clip->stream->open();
        // The first sample is kept apart because at a loop's seam the window holds the end of the
        // stream. The seek then undoes this read, so playback starts at sample 0.
        fresh.reader->read(&fresh.first, 1);
        fresh.reader->seek(0);
        fresh.window.resize(kStreamWindow);
    }
    *slot = std::move(fresh);
    updateLevel(*slot);
    return slot->voice;
}

void VoiceMixer::stop(AudioBackend::Voice voice) {
    // Only the voice is cleared: mix skips the slot from now on, and the clip stays for
    // takeFinished to hand over.
    if (Slot* s = find(voice)) s->voice = 0;
}

void VoiceMixer::setVolume(AudioBackend::Voice voice, float volume) {
    if (Slot* s = find(voice)) {
        s->volume = volume;
        updateLevel(*s);
    }
}

void VoiceMixer::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (Slot& s : slots_) updateLevel(s);
}

int VoiceMixer::playing() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.voice != 0; }));
}

float VoiceMixer::level(AudioBackend::Voice voice) const {
    const Slot* s = find(voice);
    return s ? s->level : 0.0f;
}

std::vector<AudioClipRef> VoiceMixer::takeFinished() {
    std::vector<AudioClipRef> done;
    // Moving the clip out also empties the slot's pointer, which marks the slot as the kind play
    // takes first.
    for (Slot& s : slots_)
        if (s.voice == 0 && s.clip) done.push_back(std::move(s.clip));
    return done;
}

// Gives a pointer to sample i in the window, refilling it when too little is left. The reader
// always stands at from + have, so reading on in order needs no seek. The caller must pass an i
// below the clip's frame count, and the pointer holds only until the next call.
const float* VoiceMixer::streamed(Slot& s, std::size_t i, std::size_t want) {
    const std::size_t n = s.clip->frames();
    want = std::min({want, s.window.size(), n - i});
    if (i < s.from || i > s.from + s.have) {  // looped back, or moved on while silent
        s.reader->seek(i);
        s.from = i;
        s.have = 0;
    }
    if (i + want > s.from + s.have) {
        // What is still ahead moves to the front; the reader goes on behind it.
        const std::size_t keep = s.from + s.have - i;
        std::memmove(s.window.data(), s.window.data() + (i - s.from), keep * sizeof(float));
        s.from = i;
        s.have = keep;
        const std::size_t more = std::min(s.window.size() - keep, n - (i + keep));
        s.reader->read(s.window.data() + keep, more);
        s.have += more;
    }
    return s.window.data() + (i - s.from);
}

void VoiceMixer::mixSlot(Slot& s, std::size_t frames) {
    const AudioClip& c = *s.clip;
    const std::size_t n = c.frames();
    const double length = static_cast<double>(n);
    std::size_t f = 0;
    while (f < frames) {
        if (s.position >= length) {
            if (!s.loop) {
                s.voice = 0;
                return;
            }
            // The overshoot is carried over, so the loop keeps time: position 10.2 in a clip of 10
            // samples goes on at 0.2.
            s.position = std::fmod(s.position, length);
        }
        if (s.level <= 0.0f) {  // silent, but it moves on all the same
            // Steps until the position reaches the end, rounded up: from 9.2 in a clip of 10 at
            // step 0.5 that is 2, landing on 10.2. The loop's top then ends or wraps the voice,
            // just as if it had been heard.
            const double left = std::ceil((length - s.position) / s.step);
            const auto run = std::min(frames - f, static_cast<std::size_t>(std::max(1.0, left)));
            s.position += s.step * static_cast<double>(run);
            f += run;
            continue;
        }
        if (s.step == 1.0 && s.position == std::floor(s.position)) {
            // At the device's rate: sample for sample, no blending.
            auto i = static_cast<std::size_t>(s.position);
            std::size_t run = std::min(frames - f, n - i);
            if (c.stream) {
                // A run cannot be longer than the window; the outer loop comes round for the rest.
                run = std::min(run, kStreamWindow);
                const float* in = streamed(s, i, run);
                for (std::size_t k = 0; k < run; ++k) sum_[f + k] += in[k] * s.level;
            } else if (!c.pcm.empty()) {
                // Scaling to -1..1 and the level are folded into one factor, saving a division per
                // sample.
                const float scale = s.level / 32767.0f;
                for (std::size_t k = 0; k < run; ++k) sum_[f + k] += static_cast<float>(c.pcm[i + k]) * scale;
            } else {
                for (std::size_t k = 0; k < run; ++k) sum_[f + k] += c.samples[i + k] * s.level;
            }
            s.position += static_cast<double>(run);
            f += run;
            continue;
        }
        // Between two samples of the clip, blended; past its last, the last (or, looping, the first).
        for (; f < frames && s.position < length; ++f, s.position += s.step) {
            const auto i = static_cast<std::size_t>(s.position);
            const auto frac = static_cast<float>(s.position - static_cast<double>(i));
            float a, b;
            if (c.stream) {
                // Two samples are asked for, but at the clip's last one only in[0] is valid, so
                // in[1] is read only when a next sample exists.
                const float* in = streamed(s, i, 2);
                a = in[0];
                b = i + 1 < n ? in[1] : s.loop ? s.first : a;
            } else {
                a = c.at(i);
                b = i + 1 < n ? c.at(i + 1) : s.loop ? c.at(0) : a;
            }
            sum_[f] += (a + (b - a) * frac) * s.level;
        }
    }
}

void VoiceMixer::mix(std::int16_t* out, std::size_t frames) {
    sum_.assign(frames, 0.0f);
    for (Slot& s : slots_)
        if (s.voice != 0) mixSlot(s, frames);
    // The buffer's loudest sample sets the gain it needs before any of it is heard.
    float peak = 0.0f;
    for (std::size_t f = 0; f < frames; ++f) peak = std::max(peak, std::abs(sum_[f]));
    // A peak of 1.8 gives a target of 0.5, which brings that peak down to the knee at 0.9.
    const float target = peak > kKnee ? kKnee / peak : 1.0f;
    // The fall is a share of the distance, the rise a fixed step. At 44100, going from 1 to 0.5
    // takes about 0.0057 a sample and arrives in 89 samples; rising adds 1/11025 a sample.
    const float down = (gain_ - target) / static_cast<float>(std::max(1.0, kAttackSeconds * rate_));
    const auto up = static_cast<float>(1.0 / (kReleaseSeconds * rate_));
    for (std::size_t f = 0; f < frames; ++f) {
        // The gain moves sample by sample and carries over to the next buffer, which avoids a jump
        // between buffers. While it is still falling, bend keeps the loud samples below full
        // scale.
        gain_ = gain_ > target ? std::max(target, gain_ - down) : std::min(target, gain_ + up);
        out[f] = pcm16(bend(sum_[f] * gain_));
    }
}

}  // namespace dh
