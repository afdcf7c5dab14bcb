// The track objects of a track file: read, placed on the road, refused with the file and the item.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/tracks/track_layout.h"
#include "content/tracks/track_reader.h"

namespace dh {
namespace {

// A point-to-point track of 200 m of straight road, 16 wide, with one of every object.
const std::string kTrack = R"({
  "format": 1, "timer": 60, "roadWidth": 16,
  "pieces": [ { "type": "straight", "length": 100 }, { "type": "ramp", "length": 100, "height": 1, "rampLength": 6 } ],
  "items": {
    "pickups": [ { "s": 20, "count": 3, "spacing": 4 } ],
    "pads": [ { "s": 40, "lateral": -3 }, { "s": 50, "kind": "turbo", "width": 6 } ],
    "ramps": [ { "s": 60, "width": 10, "length": 5, "height": 0.8 } ],
    "zombies": [ { "from": 150, "to": 190, "count": 5, "spawners": [ { "s": 140, "lateral": 2 } ], "triggers": [ 90, 120 ] } ]
  }
})";

// Replaces the first match only, so the pattern must be long enough to pick out the right place. A
// pattern that is not found fails loudly, since the unchanged text would otherwise be tested in
// its place.
std::string edit(const std::string& from, const std::string& to) {
    std::string t = kTrack;
    const auto at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
}

// Works from text, with the path serving as the name that errors must begin with. Layout runs only
// if parsing succeeded, so error comes from the first stage that refused.
bool laidOut(const std::string& text, TrackLayout& layout, std::string& error) {
    TrackFile file;
    return parseTrackFile(text, "assets/tracks/05.json", file, error) && layoutTrack(file, layout, error);
}

TEST(TrackItems, EveryKindIsReadAndStandsOnTheRoad) {
    TrackLayout t;
    std::string error;
    ASSERT_TRUE(laidOut(kTrack, t, error)) << error;
    const ItemsLayout& items = t.items;
    ASSERT_EQ(items.pickups.size(), 3u);
    // A row is centred on its lateral position, here 0: three pickups spaced 4 apart stand at -4,
    // 0 and 4.
    for (int i = 0; i < 3; ++i) {
        const TrackPoint expected = poseAt(t, 20.0f, -4.0f + 4.0f * static_cast<float>(i));
        EXPECT_NEAR(glm::length(items.pickups[static_cast<std::size_t>(i)].position - expected.position), 0.0f, 1e-3f);
    }
    ASSERT_EQ(items.pads.size(), 2u);
    EXPECT_FALSE(items.pads[0].turbo);
    EXPECT_TRUE(items.pads[1].turbo);
    EXPECT_FLOAT_EQ(items.pads[1].width, 6.0f);
    ASSERT_EQ(items.kickers.size(), 1u);
    EXPECT_FLOAT_EQ(items.kickers[0].height, 0.8f);
    // Begin and end markers for the kicker and for the ramp piece's wedge.
    ASSERT_EQ(items.rampMarkers.size(), 4u);
    // Markers come in pairs, begin then end, so the even entries activate and the odd ones do not.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(items.rampMarkers[i].activate, i % 2 == 0);
    // Measured from the foot of the kicker, which is 5 long. The end marker must be at least about
    // 6 beyond that, so the distance has to exceed 10.9.
    const float kickerEnd = glm::length(items.rampMarkers[1].pose.position - items.kickers[0].foot.position);
    EXPECT_GT(kickerEnd, 5.0f + 6.0f - 0.1f) << "the end marker lies past the landing";
    ASSERT_EQ(items.groups.size(), 1u);
    // Five spawners are spread between 150 and 190, and the one listed by hand at 140 makes six.
    EXPECT_EQ(items.groups[0].spawners.size(), 6u);
    EXPECT_EQ(items.groups[0].triggers.size(), 2u);
    for (const TrackPoint& p : items.groups[0].spawners) {
        const float lateral = std::fabs(p.position.x);  // the road runs along +z
        // Half the road is 8 wide, so spawners may stand at most 6.5 from the centre line, clear
        // of the edge.
        EXPECT_LE(lateral, 8.0f - 0.5f - 1.0f);
    }
}

TEST(TrackItems, ATrackWithoutItemsHasOnlyTheRampMarkersOfItsWedges) {
    TrackLayout t;
    std::string error;
    // The text to replace runs from the comma before the items to the end of the file, so the
    // closing brace has to be put back. The ramp piece remains and supplies the two markers.
    ASSERT_TRUE(laidOut(edit(kTrack.substr(kTrack.find(R"(,
  "items")")), "\n}"), t, error)) << error;
    EXPECT_TRUE(t.items.pickups.empty() && t.items.pads.empty() && t.items.groups.empty());
    EXPECT_EQ(t.items.rampMarkers.size(), 2u);
}

struct Refusal {
    const char* what;
    std::string text;
    const char* message;
};

// GoogleTest finds this by the type's namespace and prints the short description in place of the
// raw contents of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class TrackItemsRefused : public testing::TestWithParam<Refusal> {};

TEST_P(TrackItemsRefused, NamingTheFileAndTheItem) {
    TrackLayout t;
    std::string error;
    EXPECT_FALSE(laidOut(GetParam().text, t, error));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. The message below may stand anywhere after it, which lets the cases quote just the
    // telling part.
    EXPECT_EQ(error.rfind("assets/tracks/05.json: items: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each case makes one edit to the valid text, so the refusal can have only that cause. Five
// pickups spaced 4 apart start at -8, on the very edge of the road; a ramp 5 long at 198 would end
// at 203 on a 200 m track; and a height of 1.5 is over half of a length of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackItemsRefused,
    testing::Values(
        Refusal{"pad off the road", edit(R"("lateral": -3)", R"("lateral": -6)"),
                "pads 0: lateral -6 puts it outside the road (at most 5.5 either side)"},
        Refusal{"row wider than the road", edit(R"("count": 3, "spacing": 4)", R"("count": 5, "spacing": 4)"),
                "pickups 0: lateral -8 puts it outside the road"},
        Refusal{"spawner past the finish", edit(R"("s": 140, "lateral": 2)", R"("s": 240, "lateral": 2)"),
                "zombies 0 spawners 0: s 240 is beyond the end of the road"},
        Refusal{"ramp over the finish", edit(R"("s": 60, "width")", R"("s": 198, "width")"),
                "ramps 0: s 198 is beyond the end"},
        Refusal{"unknown pad kind", edit(R"("kind": "turbo")", R"("kind": "nitro")"),
                "pads 1: kind must be normal or turbo, not \"nitro\""},
        Refusal{"unknown kind of object", edit(R"("pickups")", R"("mines")"), "unknown key \"mines\""},
        Refusal{"misspelt key", edit(R"("spacing")", R"("spaceing")"), "pickups 0: unknown key \"spaceing\""},
        Refusal{"group without triggers", edit(R"(, "triggers": [ 90, 120 ])", ""),
                "zombies 0: the group has no triggers"},
        Refusal{"group without spawners",
                edit(R"("from": 150, "to": 190, "count": 5, "spawners": [ { "s": 140, "lateral": 2 } ],)", ""),
                "zombies 0: the group has no spawners"},
        Refusal{"spread the wrong way", edit(R"("from": 150, "to": 190)", R"("from": 190, "to": 150)"),
                "zombies 0: to must be beyond from"},
        Refusal{"trigger as text", edit(R"([ 90, 120 ])", R"([ "90" ])"), "zombies 0: triggers must be a list"},
        Refusal{"ramp too steep", edit(R"("length": 5, "height": 0.8)", R"("length": 2, "height": 1.5)"),
                "ramps 0: height must be at most half of length"},
        Refusal{"pickup with no place", edit(R"({ "s": 20, "count")", R"({ "count")"), "pickups 0: s is missing"}),
    [](const testing::TestParamInfo<Refusal>& i) {
        // Test names may hold only letters, digits and underscores, so "pad off the road" becomes
        // pad_off_the_road. The names must also stay distinct after this change. The cast is
        // needed because isalnum is undefined for negative values.
        std::string n = i.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
}  // namespace dh
