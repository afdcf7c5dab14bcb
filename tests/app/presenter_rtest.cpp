// A display of its own (not the shared offscreen one): this process presents from a thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/fonts.h"
#include "engine/render/display.h"
#include "engine/render/presenter.h"
#include "engine/render/renderer.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"

namespace dh {
namespace {

// Frames handed over one after another, faster than they are shown, each drawn in its own colour:
// every one is shown, and each read back is the one just drawn, never one the presenting thread
// still holds or the next one drawn over it.
TEST(Presenter, ShowsEveryFrameWhileTheNextOneIsDrawn) {
    std::string error;
    Display::Options d;
    d.offscreen = true;
    d.width = 96;
    d.height = 64;
    d.presentFromThread = true;
    auto display = Display::open(d, error);
    ASSERT_TRUE(display) << error;
    ASSERT_NE(display->presentContext(), nullptr);
    auto presenter = Presenter::start(*display, false, error);
    ASSERT_TRUE(presenter) << error;
    Renderer::Options r;
    r.fontFile = kFontRegular;
    r.presenter = presenter.get();
    auto renderer = Renderer::create(r, error);
    ASSERT_TRUE(renderer) << error;

    World world;
    auto* settings = world.addSystem<RenderSettings>();
    constexpr int kFrames = 40;
    for (int i = 0; i < kFrames; ++i) {
        const Vec3 colour(static_cast<float>(i % 5) / 4.0f, static_cast<float>(i % 2), 0.5f);
        settings->clearColor = colour;
        renderer->render(world, 96, 64);
        if (i % 7 == 0) {
            const Vec3 seen = Vec3(renderer->readPixels().average(10, 10, 80, 50));
            EXPECT_LT(glm::length(seen - colour), 0.02f) << "frame " << i;
        }
        renderer->present(96, 64);
    }
    presenter->finish();
    EXPECT_EQ(presenter->shown(), kFrames);
    renderer.reset();  // before the presenter it hands frames to, and the display last
    presenter.reset();
}

}  // namespace
}  // namespace dh
