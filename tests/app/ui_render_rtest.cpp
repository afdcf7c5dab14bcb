/*
 * Draws single UI elements over the showcase and checks the colours that reach the screen. An
 * Overlay supplies the world, a canvas sorted above the scene and an element of known pixel size;
 * a test adds components to that element, renders, and samples the frame through at() or shareOf.
 * The sampling positions are fixed numbers for a 1280 x 720 screen, so they must change together
 * with the element's place and size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/fonts.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "app/support/showcase_world.h"

namespace dh {
namespace {

// A canvas over the showcase with one element in the middle of the screen.
struct Overlay {
    ShowcaseWorld s;
    GameObject* canvas = nullptr;
    GameObject* element = nullptr;
    Overlay() {
        canvas = s.world.createObject("Top");
        canvas->addComponent<Canvas>()->sortingOrder = 10;
        element = s.world.createObject("Element", canvas);
        element->transform().setLocalPosition({960, 540, 0});
        element->addComponent<UiRect>()->size = {600, 300};  // 400 x 200 pixels at 1280 x 720
        s.world.runFor(1.0);
    }
    // The element covers x 440 to 840 and y 260 to 460, so (0.25, 0.5) is pixel (540, 360). The
    // result is the mean of a 6 x 6 block around it.
    Vec4 at(const PixelImage& f, float fx, float fy) const {  // fractions of the element's box
        return f.average(static_cast<int>(440 + 400 * fx) - 3, static_cast<int>(260 + 200 * fy) - 3,
                         static_cast<int>(440 + 400 * fx) + 3, static_cast<int>(260 + 200 * fy) + 3);
    }
};

SpriteRef redBlue() {
    auto s = std::make_shared<Sprite>();
    s->width = 2;
    s->height = 2;
    s->rgba = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
    return s;
}

// The distance is taken over the three channels together: an error of 0.06 in each gives about
// 0.104 and passes, while 0.07 in each gives about 0.121 and fails.
void expectColor(const Vec4& seen, const Vec3& want, const std::string& what) {
    EXPECT_LT(glm::length(Vec3(seen) - want), 0.12f) << what << ": saw " << seen.x << " " << seen.y << " " << seen.z;
}

TEST(UiRender, ImagesShowTheirSpriteTintedAndFilledFromTheLeft) {
    struct Case {
        const char* what;
        bool sprite;
        Vec4 tint;
        // A quarter in from a side is the middle of one of the sprite's two columns, where the
        // colour is pure even if the columns blend where they meet.
        Vec3 left, right;  // colours seen a quarter in from each side
    };
    // Sprite and tint multiply per channel, so a red tint of 0.5 halves the red side and leaves
    // the blue one alone. In the last case black at half opacity over white gives 0.5.
    const Case cases[] = {
        {"sprite, white tint", true, {1, 1, 1, 1}, {1, 0, 0}, {0, 0, 1}},
        {"sprite, tinted", true, {0.5f, 1, 1, 1}, {0.5f, 0, 0}, {0, 0, 1}},
        {"plain rectangle", false, {0, 1, 0, 1}, {0, 1, 0}, {0, 1, 0}},
        {"half transparent over white", false, {0, 0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        Overlay o;
        // A white card behind, so blending has a known background.
        GameObject* back = o.s.world.createObject("Back", o.canvas);
        back->transform().setLocalPosition({960, 540, 0});
        back->addComponent<UiRect>()->size = {700, 400};
        back->addComponent<Image>();
        // The card was created after the element, so it would cover the element if the order were
        // left as it is.
        o.element->transform().setAsLastSibling();
        auto* image = o.element->addComponent<Image>();
        if (c.sprite) image->sprite = redBlue();
        image->color = c.tint;
        const PixelImage f = renderFrame(o.s.world);
        expectColor(o.at(f, 0.25f, 0.5f), c.left, std::string(c.what) + " left");
        expectColor(o.at(f, 0.75f, 0.5f), c.right, std::string(c.what) + " right");
    }
    Overlay half;
    auto* bar = half.element->addComponent<Image>();
    bar->color = {0, 0, 0, 1};
    bar->fillAmount = 0.5f;
    const PixelImage f = renderFrame(half.s.world);
    // Half of the 400 pixels are filled, x 440 to 640, so the sample at 540 is black and the one
    // at 740 lies in the empty half.
    expectColor(half.at(f, 0.25f, 0.5f), {0, 0, 0}, "filled half");
    EXPECT_GT(half.at(f, 0.75f, 0.5f).x + half.at(f, 0.75f, 0.5f).y, 0.3f) << "the scene shows through the empty half";
}

TEST(UiRender, InputFieldShowsPlaceholderThenTypedTextFromTheLeft) {
    struct Case {
        const char* typed;
        bool ink;  // dark letters (typed text); the placeholder is grey
    };
    for (const Case c : {Case{"", false}, Case{"Ada", true}}) {
        Overlay o;
        o.element->addComponent<Image>();  // white
        auto* field = o.element->addComponent<InputField>();
        field->placeholder = "Your name here";
        auto* style = o.element->addComponent<Text>();
        style->fontSize = 80;
        style->color = {0, 0, 0, 1};
        style->align = TextAlign::Left;
        field->setText(c.typed);
        const PixelImage f = renderFrame(o.s.world);
        const auto darkInk = [](const Vec4& p) { return p.x < 0.2f && p.y < 0.2f && p.z < 0.2f; };
        const auto greyInk = [](const Vec4& p) { return p.x > 0.3f && p.x < 0.75f && std::abs(p.x - p.z) < 0.1f; };
        // These are the outer thirds of the element, 133 pixels each. Short text that was centred
        // or aligned right would leave the left one without ink.
        const float leftDark = shareOf(f, 440, 260, 573, 460, darkInk);
        const float rightDark = shareOf(f, 707, 260, 840, 460, darkInk);
        if (c.ink) {
            EXPECT_GT(leftDark, 0.015f) << "short text starts at the left";
            EXPECT_EQ(rightDark, 0.0f);
        } else {
            EXPECT_EQ(leftDark, 0.0f);
            EXPECT_GT(shareOf(f, 440, 260, 840, 460, greyInk), 0.02f) << "the placeholder, in grey";
        }
    }
}

// A sprite that lets its pixels go once on the GPU is drawn from there on every frame, and a second
// renderer (its own textures) has the same picture painted again for its upload.
TEST(UiRender, ASpriteWhosePixelsWereLetGoStillDrawsInEveryRenderer) {
    int paints = 0;
    const SpriteRef sprite = repaintable([&paints] {
        ++paints;
        return redBlue();
    });
    Overlay o;
    o.element->addComponent<Image>()->sprite = sprite;
    const auto expectRedBlue = [&](const PixelImage& f, const std::string& what) {
        expectColor(o.at(f, 0.25f, 0.5f), {1, 0, 0}, what + " left");
        expectColor(o.at(f, 0.75f, 0.5f), {0, 0, 1}, what + " right");
        EXPECT_TRUE(sprite->rgba.empty()) << what << ": the pixels live on the GPU only";
    };
    expectRedBlue(renderFrame(o.s.world), "first frame");
    expectRedBlue(renderFrame(o.s.world), "second frame");
    EXPECT_EQ(paints, 1) << "uploaded from its first painting";

    Renderer::Options options;
    options.fontFile = kFontRegular;
    std::string error;
    std::unique_ptr<Renderer> second = Renderer::create(options, error);
    ASSERT_TRUE(second) << error;
    // Called directly because renderFrame uses the shared renderer. This one has no texture for
    // the sprite yet and the sprite's pixels are gone, so the picture is painted a second time.
    second->render(o.s.world, 1280, 720);
    expectRedBlue(second->readPixels(), "second renderer");
    EXPECT_EQ(paints, 2);
    // Destroying the second renderer must leave the first one's texture intact: the picture still
    // shows and paints stays at 2.
    second.reset();
    expectRedBlue(renderFrame(o.s.world), "first renderer again");
    EXPECT_EQ(paints, 2);
}

}  // namespace
}  // namespace dh
