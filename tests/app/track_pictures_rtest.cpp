// Track pictures drawn by the real renderer, offscreen: each is its own place (the meadow's
// grass, the snow, the city's grey) with the road on it, not a stand-in. DH_KEEP_FRAMES keeps them.
#include <gtest/gtest.h>

#include "app/support/showcase_world.h"
#include "content/menu_scene/track_pictures.h"
#include "engine/render/renderer.h"

namespace dh::testing {
namespace {

PixelImage asImage(const Sprite& s) {
    PixelImage image;
    image.width = s.width;
    image.height = s.height;
    image.rgba = s.rgba;
    return image;
}

bool grass(const Vec4& p) { return p.y > p.x + 0.05f && p.y > p.z + 0.05f; }
bool snow(const Vec4& p) { return p.x > 0.8f && p.y > 0.8f && p.z > 0.8f; }
// Asphalt and concrete: an even grey, neither black nor white.
bool grey(const Vec4& p) {
    const float hi = std::max({p.x, p.y, p.z}), lo = std::min({p.x, p.y, p.z});
    return hi - lo < 0.12f && lo > 0.15f && hi < 0.65f;
}

TEST(TrackPictures, EachTrackIsRenderedAsItsOwnPlaceWithItsRoad) {
    Renderer& renderer = offscreenRenderer();
    TrackPictureOptions options;  // no cache folder: rendered every time, kept nowhere
    options.render = [&renderer](const World& world, int width, int height) {
        renderer.render(world, width, height);
        return renderer.readPixels();
    };
    const struct {
        int track;
        const char* place;
        bool (*ground)(const Vec4&);
        float least;  // share of the frame that shows the place's ground
    } cases[] = {{0, "meadow", grass, 0.3f}, {5, "snow", snow, 0.3f}, {11, "city", grey, 0.15f}};
    std::vector<Vec4> means;
    for (const auto& c : cases) {
        const TrackPicture picture = makeTrackPicture(c.track, options);
        ASSERT_EQ(picture.source, TrackPictureSource::rendered) << c.place;
        const PixelImage image = asImage(*picture.sprite);
        keepFrame(image, std::string("track-picture-") + c.place);
        const int w = image.width, h = image.height;
        EXPECT_GT(shareOf(image, 0, 0, w, h, c.ground), c.least) << c.place;
        EXPECT_GT(shareOf(image, 0, 0, w, h, grey), 0.03f) << c.place << ": the road";
        means.push_back(image.average(0, 0, w, h));
    }
    for (std::size_t a = 0; a < means.size(); ++a)
        for (std::size_t b = a + 1; b < means.size(); ++b)
            EXPECT_GT(glm::length(Vec3(means[a]) - Vec3(means[b])), 0.1f)
                << cases[a].place << " and " << cases[b].place << " look alike";
}

}  // namespace
}  // namespace dh::testing
