#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/sound_clips.h"

namespace dh {
namespace {

TEST(SoundClips, EveryEffectIsMadeAudibleWithinRangeAndTheSameEachTime) {
    const SoundClips a = synthesizeSoundClips();
    const SoundClips b = synthesizeSoundClips();
    for (const char* name :
         {"engine", "crash", "explosion", "squeal", "click", "coins", "pickup", "missile", "splat", "count", "go",
          "splat2", "splat3", "groan1", "groan2", "groan3", "groan4", "skid", "slick"}) {
        const AudioClipRef clip = a.byName(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length(), 0.04) << name;
        EXPECT_LT(clip->length(), 3.0) << name;  // the skid fades over 2.5 s
        float peak = 0;
        for (std::size_t i = 0; i < clip->frames(); ++i) peak = std::max(peak, std::fabs(clip->at(i)));
        EXPECT_GT(peak, 0.5f) << name;
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_EQ(clip->pcm, b.byName(name)->pcm) << name;
    }
    EXPECT_FALSE(a.byName("nothing"));
}

// A run without a sound device keeps each clip's length (sources play for as long) but no samples.
TEST(SoundClips, WithoutSamplesEveryClipKeepsItsLength) {
    const SoundClips heard = synthesizeSoundClips(8000);
    const SoundClips silent = synthesizeSoundClips(8000, false);
    for (const char* name :
         {"engine", "crash", "explosion", "squeal", "click", "coins", "pickup", "missile", "splat"}) {
        ASSERT_TRUE(silent.byName(name)) << name;
        EXPECT_FALSE(silent.byName(name)->audible()) << name;
        EXPECT_EQ(silent.byName(name)->frames(), heard.byName(name)->pcm.size()) << name;
        EXPECT_EQ(silent.byName(name)->length(), heard.byName(name)->length()) << name;
    }
}

TEST(SoundClips, EngineLoopJoinsWithoutAClick) {
    const SoundClips clips = synthesizeSoundClips();
    const AudioClip& loop = *clips.engineLoop;
    // The step from the last sample back to the first is no bigger than steps inside the clip.
    float biggest = 0;
    for (size_t i = 1; i < loop.frames(); ++i) biggest = std::max(biggest, std::fabs(loop.at(i) - loop.at(i - 1)));
    EXPECT_LE(std::fabs(loop.at(0) - loop.at(loop.frames() - 1)), biggest * 1.01f);
}

}  // namespace
}  // namespace dh
