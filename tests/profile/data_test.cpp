/*
 * Checks how the profile object is created with the menu scene and how it lives on. Opening the
 * menu builds one profile that reads the device's id and memory size, so the device is set up
 * before openMenu. The fields are static, while Data::data names the one live object, which
 * outlasts both a race scene and a second menu scene. The rating counter and mode are set in the
 * first frame, ahead of the first request.
 */
#include "profile/data.h"

#include <gtest/gtest.h>

#include "profile/support/profile_world.h"

namespace dh::testing {
namespace {

struct MemoryCase {
    int memoryMb;
    int frames;
    float scale;
};

class MemoryThresholds : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryThresholds, PickFrameRateAndResolutionScale) {
    ProfileWorld w;
    w.device.memoryMb = GetParam().memoryMb;
    w.openMenu();
    EXPECT_EQ(Data::frames, GetParam().frames);
    EXPECT_FLOAT_EQ(Data::resolutionScale, GetParam().scale);
    // The menu applies the profile's frame rate when it starts.
    EXPECT_EQ(w.world.clock().targetFrameRate(), GetParam().frames);
}

// The values sit on both sides of each limit: 3072 is the last size with 30 frames, 5120 the last
// with a scale of 0.6.
INSTANTIATE_TEST_SUITE_P(Device, MemoryThresholds,
                         ::testing::Values(MemoryCase{2048, 30, 0.5f}, MemoryCase{3072, 30, 0.5f},
                                           MemoryCase{3073, 60, 0.6f}, MemoryCase{5120, 60, 0.6f},
                                           MemoryCase{5121, 60, 0.8f}));

TEST(Data, CreationTakesTheDeviceIdAndSurvivesSceneLoads) {
    ProfileWorld w;
    w.device.id = "device-42";
    w.openMenu();
    Data* first = Data::data;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Data::user, "device-42");
    EXPECT_EQ(Data::season, 1);
    EXPECT_GE(Data::dificulty, -1.0f);
    EXPECT_LE(Data::dificulty, 2.0f);
    // The cast drops a fraction, so equality means a whole number: -1, 0, 1 or 2.
    EXPECT_EQ(Data::dificulty, static_cast<float>(static_cast<int>(Data::dificulty)));

    ASSERT_TRUE(w.world.scenes().loadScene("race4"));
    w.world.runFrames(1);
    EXPECT_EQ(Data::data, first);
    EXPECT_NE(w.world.find("Profile"), nullptr);
}

TEST(Data, ASecondMenuSceneKeepsTheFirstProfileAndItsFields) {
    ProfileWorld w;
    w.returningDevice();
    w.openMenu();
    Data* first = Data::data;
    Data::money = 777;
    Data::season = 5;
    Data::nameTuto = "kept";
    first->readyInit = 3;

    w.openMenu();  // the menu scene is loaded again after every race
    w.world.runFrames(1);
    EXPECT_EQ(Data::data, first);
    EXPECT_EQ(Data::money, 777);
    EXPECT_EQ(Data::season, 5);
    EXPECT_EQ(Data::nameTuto, "kept");
    int profiles = 0;
    w.world.forEachObject([&](GameObject& o) { profiles += o.getComponent<Data>() != nullptr; });
    EXPECT_EQ(profiles, 1);
}

TEST(Data, FirstFrameSetsTheRatingCounterAndModeBeforeAnyRequestCarriesThem) {
    ProfileWorld w;
    w.returningDevice();
    Data::firstRate = 0;
    Data::mod = "";
    Data::top = true;
    w.openMenu();
    EXPECT_EQ(w.http.requests().size(), 0u) << "the first request waits for the first frame";
    w.world.runFrames(1);
    EXPECT_EQ(Data::firstRate, 5);
    EXPECT_EQ(Data::mod, "no");
    EXPECT_FALSE(Data::top);
}

}  // namespace
}  // namespace dh::testing
