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

// Every sample of a clip, read from its stream at one go.
std::vector<float> heard(const AudioClip& c) {
    std::vector<float> s(c.frames());
    c.stream->open()->read(s.data(), s.size());
    return s;
}

float rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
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
        ASSERT_TRUE(c.stream) << c.name << ": music is made as it plays";
        EXPECT_TRUE(c.samples.empty() && c.pcm.empty()) << c.name;
        const std::vector<float> s = heard(c);
        float peak = 0;
        for (const float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f) << c.name;
        EXPECT_LE(peak, 0.9f) << c.name;
        EXPECT_GT(rms(s, 0, s.size()), 0.05f) << c.name << " is nearly silent";
        EXPECT_EQ(s, heard(*b[i])) << c.name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "a clip name twice";
}

// A voice reads its stream a window at a time, seeks back at each loop and ahead after silence:
// wherever a read starts and however long it is, the samples are the ones of a read from the start.
TEST(MusicClips, ReadsInPiecesAndAfterSeeksGiveTheSamplesOfOneWholeRead) {
    for (const AudioClipRef& c : {clips().raceBase[1], clips().menu[0], clips().finish}) {
        const std::vector<float> whole = heard(*c);
        const std::size_t n = whole.size();
        struct Case {
            std::size_t from, piece;
        };
        // From the start in odd pieces; from inside long pad notes; the last samples, faded out.
        for (const Case k : {Case{0, 333}, Case{0, 1}, Case{n / 3, 1024}, Case{n / 2 + 17, 4000}, Case{n - 200, 64}}) {
            auto r = c->stream->open();
            r->seek(k.from);
            std::vector<float> got(n - k.from);
            for (std::size_t at = 0; at < got.size(); at += k.piece)
                r->read(got.data() + at, std::min(k.piece, got.size() - at));
            EXPECT_TRUE(std::equal(got.begin(), got.end(), whole.begin() + static_cast<std::ptrdiff_t>(k.from)))
                << c->name << " from " << k.from << " in pieces of " << k.piece;
        }
        auto r = c->stream->open();
        std::vector<float> tail(10, 7.0f);
        r->seek(n - 3);
        r->read(tail.data(), tail.size());
        EXPECT_EQ(tail[3], 7.0f) << "no sample past the end";
        r->seek(0);  // back to the start after reading to the end
        std::vector<float> again(500);
        r->read(again.data(), again.size());
        EXPECT_TRUE(std::equal(again.begin(), again.end(), whole.begin())) << c->name;
    }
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
        const std::vector<float> s = heard(*c);
        const auto beat = static_cast<std::size_t>(double(c->frames()) / beats);
        const std::size_t slice = beat / 8;
        float loudest = 0.0f, quietest = 1e9f;
        for (std::size_t k = 0; k < 8; ++k) {
            // The same eighth of every beat, over the whole clip.
            double sum = 0.0;
            for (std::size_t b = 0; b + 1 < static_cast<std::size_t>(beats); ++b)
                sum += rms(s, b * beat + k * slice, b * beat + (k + 1) * slice);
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
