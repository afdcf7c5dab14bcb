#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/music_clips.h"

namespace dh {
namespace {

// A low rate keeps the test quick; the tunes are written in beats, so only the detail changes.
constexpr int kRate = 8000;

const MusicClips& clips() {
    static const MusicClips m = synthesizeMusicClips(kRate);
    return m;
}

std::vector<AudioClipRef> all(const MusicClips& m) {
    std::vector<AudioClipRef> v(m.preRace.begin(), m.preRace.end());
    v.insert(v.end(), m.raceBase.begin(), m.raceBase.end());
    v.insert(v.end(), m.raceLayers.begin(), m.raceLayers.end());
    v.insert(v.end(), m.menu.begin(), m.menu.end());
    v.push_back(m.finish);
    return v;
}

float rms(const AudioClip& c, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(c.at(i)) * c.at(i);
    return static_cast<float>(std::sqrt(sum / double(std::max<std::size_t>(1, to - from))));
}

TEST(MusicClips, EveryClipIsAudibleWithinRangeNamedAndTheSameEachTime) {
    const MusicClips again = synthesizeMusicClips(kRate);
    const auto a = all(clips()), b = all(again);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const AudioClip& c = *a[i];
        names.push_back(c.name);
        ASSERT_EQ(c.sampleRate, kRate);
        EXPECT_GT(c.length(), 3.0) << c.name;
        EXPECT_LT(c.length(), 25.0) << c.name;
        EXPECT_TRUE(c.samples.empty()) << c.name << ": music is kept as 16-bit samples";
        float peak = 0;
        for (std::size_t k = 0; k < c.frames(); ++k) peak = std::max(peak, std::fabs(c.at(k)));
        EXPECT_GT(peak, 0.5f) << c.name;
        EXPECT_LE(peak, 0.9f) << c.name;
        EXPECT_GT(rms(c, 0, c.frames()), 0.05f) << c.name << " is nearly silent";
        EXPECT_EQ(c.pcm, b[i]->pcm) << c.name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "a clip name twice";
}

TEST(MusicClips, LayersLastExactlyAsLongAsTheBaseTracksOfTheirGroup) {
    const MusicClips& m = clips();
    for (int i = 0; i < 4; ++i) {
        const int group = i / 2;
        EXPECT_EQ(m.raceLayers[i]->frames(), m.raceBase[2 * group]->frames()) << i;
        EXPECT_EQ(m.raceBase[i]->frames(), m.raceBase[2 * group]->frames()) << i;
    }
    EXPECT_EQ(m.menu[0]->frames(), m.menu[2]->frames());
    EXPECT_EQ(m.menu[1]->frames(), m.menu[3]->frames());
    EXPECT_EQ(m.menu[2]->frames(), m.menu[3]->frames());
}

// Drums make the loudness rise and fall every beat; a drone or noise would stay flat.
TEST(MusicClips, BaseTracksBeatInTimeWithTheirTempo) {
    const MusicClips& m = clips();
    for (const AudioClipRef& c : {m.raceBase[0], m.raceBase[1], m.raceBase[2], m.raceBase[3], m.menu[2], m.menu[3]}) {
        const double beats = 32.0;  // eight bars of four
        const auto beat = static_cast<std::size_t>(double(c->frames()) / beats);
        const std::size_t slice = beat / 8;
        float loudest = 0.0f, quietest = 1e9f;
        for (std::size_t k = 0; k < 8; ++k) {
            // The same eighth of every beat, over the whole clip.
            double sum = 0.0;
            for (std::size_t b = 0; b + 1 < static_cast<std::size_t>(beats); ++b)
                sum += rms(*c, b * beat + k * slice, b * beat + (k + 1) * slice);
            loudest = std::max(loudest, float(sum));
            quietest = std::min(quietest, float(sum));
        }
        EXPECT_GT(loudest, 1.5f * quietest) << c->name << ": no pulse on the beat";
    }
}

TEST(MusicClips, WithoutSamplesKeepTheirLengths) {
    const MusicClips silent = synthesizeMusicClips(kRate, false);
    const auto a = all(clips()), b = all(silent);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_FALSE(b[i]->audible());
        EXPECT_EQ(b[i]->frames(), a[i]->frames()) << a[i]->name;
    }
}

}  // namespace
}  // namespace dh
