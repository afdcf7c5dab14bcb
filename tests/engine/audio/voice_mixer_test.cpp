/*
 * Drives a VoiceMixer without a device: tests play tiny clips, pull frames through mix() and
 * compare the 16-bit output sample by sample. A voice's level is half its volume times the master
 * volume, so volume 2 plays a clip at full scale, where a sample of 0.5 comes out as 16384. Voices
 * keep their place in the clip from one mix() to the next, and so does the gain that holds loud
 * sums down, which makes the order of the calls part of each expected result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/voice_mixer.h"

namespace dh {
namespace {

constexpr int kRate = 100;  // device samples per second: small clips, whole buffers checked

std::shared_ptr<AudioClip> floats(std::vector<float> samples, int rate = kRate) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->samples = std::move(samples);
    return c;
}

std::vector<std::int16_t> mix(VoiceMixer& m, std::size_t frames) {
    // The filler shows that mix() writes the whole buffer, silence included: a frame it skipped
    // would still read 12345.
    std::vector<std::int16_t> out(frames, 12345);
    m.mix(out.data(), frames);
    return out;
}

TEST(VoiceMixer, VolumesMapOntoLevelsWithHeadroomForLoudSounds) {
    struct Case {
        float volume, master, level;
    };
    VoiceMixer m(kRate, 4);
    const AudioClipRef c = floats({0.5f});
    // Volume 1 at master 0.5 gives 1.0 / 2 x 0.5 = 0.25, and volume 3 stops at level 1. Negative,
    // NaN and infinite volumes give level 0, yet still get a voice.
    for (const Case k : {Case{1.0f, 1.0f, 0.5f}, Case{2.0f, 1.0f, 1.0f}, Case{3.0f, 1.0f, 1.0f},
                         Case{1.0f, 0.5f, 0.25f}, Case{2.0f, 0.0f, 0.0f}, Case{-1.0f, 1.0f, 0.0f},
                         Case{std::nanf(""), 1.0f, 0.0f}, Case{INFINITY, 1.0f, 0.0f}}) {
        m.setMasterVolume(k.master);
        const auto v = m.play(c, k.volume, true);
        ASSERT_NE(v, 0u);
        EXPECT_FLOAT_EQ(m.level(v), k.level) << k.volume << " at master " << k.master;
        m.stop(v);
        EXPECT_EQ(m.playing(), 0);
    }
    m.setMasterVolume(1.0f);
    const auto v = m.play(c, 1.0f, true);
    m.setVolume(v, 0.5f);
    EXPECT_FLOAT_EQ(m.level(v), 0.25f);
    m.setMasterVolume(0.5f);  // reaches voices already playing
    EXPECT_FLOAT_EQ(m.level(v), 0.125f);
}

TEST(VoiceMixer, AStaleVoiceNeverStopsTheSoundThatTookItsSlot) {
    // A single slot forces the second sound into the place the first one left.
    VoiceMixer m(kRate, 1);
    const auto first = m.play(floats({0.5f}), 2.0f, true);
    EXPECT_EQ(m.play(floats({0.5f}), 2.0f, true), 0u) << "the only slot is busy";
    m.stop(first);
    const auto second = m.play(floats({0.25f}), 2.0f, true);
    ASSERT_NE(second, 0u);
    ASSERT_NE(second, first);
    // The old handle must reach nothing, though its slot is in use again. The unchanged output,
    // 0.25 at level 1 = 8192, shows that neither call touched the new voice.
    m.stop(first);
    m.setVolume(first, 0.0f);
    EXPECT_EQ(m.playing(), 1);
    EXPECT_EQ(mix(m, 2), (std::vector<std::int16_t>{8192, 8192}));
    EXPECT_EQ(m.play(floats({}), 1.0f, false), 0u);
    EXPECT_EQ(m.play(nullptr, 1.0f, false), 0u);
    auto silent = std::make_shared<AudioClip>();
    silent->silentFrames = 100;  // made without its samples
    EXPECT_EQ(m.play(silent, 1.0f, false), 0u);
}

// Clips play where they lie: 16-bit or float, at the device's rate sample for sample, at another
// rate blended between neighbours; a voice ends with its clip and hands the clip back, a looping
// one wraps around.
TEST(VoiceMixer, VoicesReadTheirClipsAtTheDeviceRateAndEndOrWrap) {
    VoiceMixer m(kRate, 4);
    auto music = std::make_shared<AudioClip>();
    music->sampleRate = kRate;
    music->pcm = {1000, -2000, 3000};
    const std::weak_ptr<const AudioClip> held = music;
    m.play(music, 2.0f, false);
    music.reset();
    EXPECT_EQ(mix(m, 2), (std::vector<std::int16_t>{1000, -2000}));
    EXPECT_FALSE(held.expired()) << "it still plays";
    // One sample is left to play; the voice ends inside this call and the remaining frames are
    // silence.
    EXPECT_EQ(mix(m, 3), (std::vector<std::int16_t>{3000, 0, 0}));
    EXPECT_EQ(m.playing(), 0);
    EXPECT_FALSE(held.expired()) << "freed by whoever takes it, outside the device's lock";
    // The returned list is a temporary, so the last reference to the clip goes when this statement
    // ends.
    EXPECT_EQ(m.takeFinished().size(), 1u);
    EXPECT_TRUE(held.expired());

    // Half the device's rate: every other sample halfway between two of the clip's.
    const auto slow = m.play(floats({0.0f, 0.5f}, kRate / 2), 2.0f, true);
    // The position moves 50 / 100 = 0.5 clip samples per frame: 0, then 0.25 between the two, then
    // 0.5, then 0.25 again between the last sample and the first, as the clip loops.
    const std::vector<std::int16_t> blended = mix(m, 6);
    EXPECT_EQ(blended, (std::vector<std::int16_t>{0, 8192, 16384, 8192, 0, 8192})) << "loops back to 0";
    m.stop(slow);

    m.play(floats({0.25f, 0.5f}), 1.0f, true);  // level 0.5
    EXPECT_EQ(mix(m, 5), (std::vector<std::int16_t>{4096, 8192, 4096, 8192, 4096}));
}

// A stream of known samples, counting what its readers make.
class CountedStream final : public AudioStream {
public:
    explicit CountedStream(std::vector<float> samples) : samples_(std::move(samples)) {}
    std::size_t frames() const override { return samples_.size(); }
    std::unique_ptr<Reader> open() const override { return std::make_unique<CountedReader>(*this); }
    // Mutable because readers see the stream as const and still count into it.
    mutable std::size_t made = 0, seeks = 0;

private:
    class CountedReader final : public Reader {
    public:
        explicit CountedReader(const CountedStream& s) : s_(s) {}
        void seek(std::size_t frame) override {
            at_ = frame;
            ++s_.seeks;
        }
        // Copies at most what is left and leaves the rest of out untouched. at_ must not lie past
        // the end, since the unsigned subtraction would wrap to a huge count.
        void read(float* out, std::size_t n) override {
            n = std::min(n, s_.samples_.size() - at_);
            std::copy_n(s_.samples_.begin() + static_cast<std::ptrdiff_t>(at_), n, out);
            at_ += n;
            s_.made += n;
        }

    private:
        // Borrowed, so the stream has to outlive its readers.
        const CountedStream& s_;
        std::size_t at_ = 0;
    };
    std::vector<float> samples_;
};

// A streamed clip sounds as the same samples held would: at the device's rate and blended at
// another, across many windows, through loops and a silent stretch, which reads nothing.
TEST(VoiceMixer, StreamedClipsSoundLikeTheSameSamplesHeld) {
    std::vector<float> samples(2500);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.013f * float(i)) * 0.8f;
    // Steps of 1, 0.5 and 0.75 clip samples per frame. Peaks reach 0.8 x 0.75 = 0.6, below the
    // knee, so the gain stays out of the comparison.
    for (const int clipRate : {kRate, kRate / 2, kRate * 3 / 4}) {
        auto held = floats(samples, clipRate);
        auto streamed = std::make_shared<AudioClip>();
        streamed->sampleRate = clipRate;
        const auto stream = std::make_shared<CountedStream>(samples);
        streamed->stream = stream;
        ASSERT_TRUE(streamed->audible());
        ASSERT_EQ(streamed->frames(), samples.size());
        VoiceMixer a(kRate, 2), b(kRate, 2);
        const auto va = a.play(held, 1.5f, true), vb = b.play(streamed, 1.5f, true);
        EXPECT_EQ(mix(a, 3000), mix(b, 3000)) << "clip at " << clipRate;
        a.setVolume(va, 0.0f);
        b.setVolume(vb, 0.0f);
        const std::size_t made = stream->made;
        // 4100 frames carry the voices past the clip's end at each of the three rates, so the
        // streamed voice must keep its place through a loop while it reads nothing.
        EXPECT_EQ(mix(a, 4100), mix(b, 4100));
        EXPECT_EQ(stream->made, made) << "nothing is made while nobody hears it";
        a.setVolume(va, 1.0f);
        b.setVolume(vb, 1.0f);
        EXPECT_EQ(mix(a, 6000), mix(b, 6000)) << "clip at " << clipRate << ", after the silence";
        EXPECT_LT(stream->made, 3 * samples.size() + 4 * VoiceMixer::kStreamWindow) << "each sample made about once";
    }
    VoiceMixer m(kRate, 1);
    auto once = std::make_shared<AudioClip>();
    once->sampleRate = kRate;
    once->stream = std::make_shared<CountedStream>(std::vector<float>{0.5f, 0.25f});
    m.play(once, 2.0f, false);
    EXPECT_EQ(mix(m, 4), (std::vector<std::int16_t>{16384, 8192, 0, 0}));
    EXPECT_EQ(m.playing(), 0);
    auto empty = std::make_shared<AudioClip>();
    empty->stream = std::make_shared<CountedStream>(std::vector<float>{});
    EXPECT_EQ(m.play(empty, 1.0f, true), 0u) << "nothing to loop over";
}

// A sum past full scale turns the whole mix down to the knee within the attack, and back up over
// the release; what the attack lets through is bent, never clipped.
TEST(VoiceMixer, LoudSumsAreTurnedDownAndComeBackUp) {
    for (const float x : {0.0f, 0.5f, -0.9f, 0.9f}) EXPECT_EQ(VoiceMixer::bend(x), x) << "below the knee";
    // Starting from the knee, each result has to exceed the one before and stay under 1, so louder
    // input still comes out louder without reaching full scale.
    float last = VoiceMixer::kKnee;
    for (const float x : {0.95f, 1.0f, 1.2f, 1.5f}) {
        const float y = VoiceMixer::bend(x);
        EXPECT_GT(y, last) << x;
        EXPECT_LT(y, 1.0f) << x;
        EXPECT_FLOAT_EQ(VoiceMixer::bend(-x), -y);
        last = y;
    }
    EXPECT_LE(VoiceMixer::bend(100.0f), 1.0f);

    constexpr int rate = 1000;  // attack 2 samples, release 250
    VoiceMixer m(rate, 4);
    std::vector<AudioBackend::Voice> loud;
    for (int i = 0; i < 3; ++i) loud.push_back(m.play(floats({0.8f, -0.8f}, rate), 2.0f, true));  // 2.4
    const std::vector<std::int16_t> out = mix(m, 100);
    const auto knee = static_cast<std::int16_t>(std::lround(VoiceMixer::kKnee * 32767.0f));
    // The first two samples belong to the attack and are left out; from then on the alternating
    // peaks of 2.4 sit at the knee, give or take one for rounding.
    for (std::size_t f = 2; f < out.size(); ++f) ASSERT_NEAR(std::abs(out[f]), knee, 1) << f;
    EXPECT_NEAR(m.gain(), VoiceMixer::kKnee / 2.4f, 1e-6f);
    for (const auto v : loud) m.stop(v);

    m.play(floats({0.5f}, rate), 2.0f, true);
    // Stopping the loud voices does not reset the gain, so this clip, 16384 at full gain, starts
    // at less than half of that. The 250 sample release is over before frame 299.
    const std::vector<std::int16_t> after = mix(m, 300);
    EXPECT_LT(after[0], 16384 * 0.5) << "still turned down";
    EXPECT_LT(after[100], after[200]);
    EXPECT_EQ(after[299], 16384) << "back to full gain";
}

}  // namespace
}  // namespace dh
