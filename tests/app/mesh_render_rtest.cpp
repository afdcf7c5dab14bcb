#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "content/fonts.h"
#include "content/mesh_builder.h"
#include "content/mesh_shapes.h"
#include "content/skies.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render/renderer.h"
#include "engine/render/software_rasterizer.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"
#include "app/support/showcase_world.h"

namespace dh {
namespace {

// A 2 x 2 card facing the camera (normal -Z), its texture u to the right and v up.
MeshRef card() {
    MeshBuilder b;
    b.quad({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, -kForward, {0, 0}, {1, 1});
    return b.build("card");
}

SpriteRef leftRedRightBlue() {
    auto s = std::make_shared<Sprite>();
    s->width = 8;  // wide enough that filtering leaves pure colours a little off the middle
    s->height = 1;
    for (int x = 0; x < 8; ++x)
        s->rgba.insert(s->rgba.end(), {std::uint8_t(x < 4 ? 255 : 0), 0, std::uint8_t(x < 4 ? 0 : 255), 255});
    return s;
}

// A 320 x 240 view from `distance` in front of the origin onto a blue background, no ambient light,
// fog from 100 to 200 m (its colour the background's).
void viewThroughFog(World& world, float distance) {
    auto* settings = world.addSystem<RenderSettings>();
    settings->clearColor = {0, 0, 1};
    settings->ambientIntensity = 0.0f;
    settings->fogStart = 100.0f;
    settings->fogEnd = 200.0f;
    world.input().setScreenSize(320, 240);
    GameObject* cam = world.createObject("Camera");
    cam->addComponent<Camera>()->farClip = 2000.0f;
    cam->transform().setPosition({0, 0, -distance});
}

struct Case {
    const char* what;
    Vec4 color;
    BlendMode blend = BlendMode::Opaque;
    bool lit = false;
    bool textured = false;
    bool doubleSided = false;
    float cardHeading = 0.0f;       // 180 turns its front away
    float lightHeading = -1.0f;     // < 0: no light; 0 shines straight at the card's front
    float distance = 5.0f;          // camera to card
    Vec3 left, right;               // colours seen left and right of the centre
    Vec3 emission{0.0f};
};

TEST(MeshRender, MaterialsBlendLightAndCullAsTheySay) {
    const Vec3 blue{0, 0, 1}, white{1, 1, 1};
    const Case cases[] = {
        {"unlit opaque", {1, 1, 1, 1}, BlendMode::Opaque, false, false, false, 0, -1, 5, white, white},
        {"transparent over the background", {1, 1, 1, 0.5f}, BlendMode::Transparent, false, false, false, 0, -1, 5,
         {0.5f, 0.5f, 1}, {0.5f, 0.5f, 1}},
        {"additive adds", {1, 0, 0, 1}, BlendMode::Additive, false, false, false, 0, -1, 5, {1, 0, 1}, {1, 0, 1}},
        {"back face culled", {1, 1, 1, 1}, BlendMode::Opaque, false, false, false, 180, -1, 5, blue, blue},
        {"double-sided back face", {1, 1, 1, 1}, BlendMode::Opaque, false, false, true, 180, -1, 5, white, white},
        {"lit from the front", {1, 1, 1, 1}, BlendMode::Opaque, true, false, false, 0, 0, 5, white, white},
        {"lit from behind: ambient only (none here)", {1, 1, 1, 1}, BlendMode::Opaque, true, false, false, 0, 180, 5,
         {0, 0, 0}, {0, 0, 0}},
        {"double-sided back face lit from its side", {1, 1, 1, 1}, BlendMode::Opaque, true, false, true, 180, 0, 5,
         white, white},
        {"double-sided back face, light on the other side", {1, 1, 1, 1}, BlendMode::Opaque, true, false, true, 180, 180,
         5, {0, 0, 0}, {0, 0, 0}},
        {"texture, u to the right", {1, 1, 1, 1}, BlendMode::Opaque, false, true, false, 0, -1, 5, {1, 0, 0}, blue},
        {"lit texture", {1, 1, 1, 1}, BlendMode::Opaque, true, true, false, 0, 0, 5, {1, 0, 0}, blue},
        {"far away: fog takes the background colour", {1, 1, 1, 1}, BlendMode::Opaque, true, false, false, 0, 0, 700,
         blue, blue},
        {"the colour tints the texture", {0.5f, 1, 1, 1}, BlendMode::Opaque, false, true, false, 0, -1, 5,
         {0.5f, 0, 0}, blue},
        {"emission shows on an unlit side", {1, 1, 1, 1}, BlendMode::Opaque, true, false, false, 0, 180, 5,
         {0.3f, 0.3f, 0}, {0.3f, 0.3f, 0}, {0.3f, 0.3f, 0}},
        {"emission is added to a lit texture, not tinted by it", {1, 1, 1, 1}, BlendMode::Opaque, true, true, false, 0,
         180, 5, {0, 0.5f, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}},
        {"double-sided back face: its own light, the colour and emission", {1, 0, 0, 1}, BlendMode::Opaque, true, false,
         true, 180, 0, 5, {1, 0, 0.5f}, {1, 0, 0.5f}, {0, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        World world;
        viewThroughFog(world, c.distance);
        GameObject* o = world.createObject("Card");
        o->transform().setLocalScale(Vec3(c.distance));  // fills the middle of the view at any distance
        o->transform().setEulerAngles({0, c.cardHeading, 0});
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = card();
        r->material = makeMaterial("m", c.color, c.lit);
        r->material->blend = c.blend;
        r->material->doubleSided = c.doubleSided;
        r->material->emission = c.emission;
        if (c.textured) r->material->texture = leftRedRightBlue();
        if (c.lightHeading >= 0.0f) {
            GameObject* sun = world.createObject("Sun");
            sun->addComponent<Light>()->color = Vec3(1.0f);
            sun->transform().setEulerAngles({0, c.lightHeading, 0});
        }
        world.runFrames(1);
        const PixelImage f = renderFrame(world);
        const Vec3 left = Vec3(f.average(110, 110, 130, 130)), right = Vec3(f.average(190, 110, 210, 130));
        EXPECT_LT(glm::length(left - c.left), 0.1f) << c.what << ": left " << left.x << " " << left.y << " " << left.z;
        EXPECT_LT(glm::length(right - c.right), 0.1f)
            << c.what << ": right " << right.x << " " << right.y << " " << right.z;
    }
}

TEST(MeshRender, NearerOpaqueMeshHidesTheFartherOneWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        World world;
        world.addSystem<RenderSettings>()->clearColor = {0, 0, 0};
        world.input().setScreenSize(320, 240);
        world.createObject("Camera")->addComponent<Camera>();
        auto add = [&](const char* name, float z, Vec4 colour) {
            GameObject* o = world.createObject(name);
            o->transform().setPosition({0, 0, z});
            auto* r = o->addComponent<MeshRenderer>();
            r->mesh = card();
            r->material = makeMaterial(name, colour, false);
        };
        if (nearFirst) add("near", 3, {0, 1, 0, 1}), add("far", 6, {1, 0, 0, 1});
        else add("far", 6, {1, 0, 0, 1}), add("near", 3, {0, 1, 0, 1});
        world.runFrames(1);
        const PixelImage f = renderFrame(world);
        const Vec4 c = f.average(150, 110, 170, 130);
        EXPECT_GT(c.y, 0.9f);
        EXPECT_LT(c.x, 0.1f);
    }
}

// Halfway into the fog a lit card takes half the fog's colour, whether its triangles are small
// enough to have their fog from their corners or so long that it is worked out per pixel.
TEST(MeshRender, FogFromTheCornersMatchesFogPerPixel) {
    const struct {
        const char* what;
        float halfSize;
    } cases[] = {{"20 m card: fog per vertex", 10.0f}, {"300 m card: fog per pixel", 150.0f}};
    for (const auto& c : cases) {
        World world;
        viewThroughFog(world, 150.0f);
        GameObject* o = world.createObject("Card");
        o->transform().setLocalScale(Vec3(c.halfSize));
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = card();
        r->material = makeMaterial("m", {1, 1, 1, 1}, true);
        world.createObject("Sun")->addComponent<Light>()->color = Vec3(1.0f);
        world.runFrames(1);
        const Vec3 middle = Vec3(renderFrame(world).average(155, 115, 165, 125));
        EXPECT_LT(glm::length(middle - Vec3(0.5f, 0.5f, 1.0f)), 0.05f)
            << c.what << ": " << middle.x << " " << middle.y << " " << middle.z;
    }
}

// Small meshes of one look are drawn in one call, in world space: each still stands where its
// transform puts it, a mirrored one shows its front, and one of another look draws on its own.
TEST(MeshRender, SmallMeshesOfOneLookShareADrawAndKeepTheirPlaces) {
    World world;
    world.addSystem<RenderSettings>()->clearColor = {0, 0, 0};
    world.input().setScreenSize(320, 240);
    world.createObject("Camera")->addComponent<Camera>();
    const auto red = makeMaterial("red", {1, 0, 0, 1}, false), alsoRed = makeMaterial("red too", {1, 0, 0, 1}, false);
    const auto green = makeMaterial("green", {0, 1, 0, 1}, false);
    auto add = [&](float x, float y, float mirror, const MaterialRef& m) {
        GameObject* o = world.createObject("Card");
        o->transform().setPosition({x, y, 10});
        o->transform().setLocalScale({0.8f * mirror, 0.8f, 1});
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = card();
        r->material = m;
    };
    add(-3, 2, 1, red);
    add(3, 2, -1, alsoRed);  // mirrored in x: its winding turned over
    add(-3, -2, -1, red);
    add(3, -2, 1, green);
    world.runFrames(1);
    Renderer& renderer = offscreenRenderer();
    renderer.render(world, 320, 240);
    const PixelImage f = renderer.readPixels();
    EXPECT_EQ(renderer.stats().meshesDrawn, 4);
    EXPECT_EQ(renderer.stats().meshDrawCalls, 2);
    // Rows run bottom-up; at 10 m with a 60 degree view the cards' centres are 62 px and 42 px off the middle.
    const struct {
        const char* what;
        int x, y;
        Vec3 colour;
    } spots[] = {{"upper left", 98, 162, {1, 0, 0}},   {"upper right, mirrored", 222, 162, {1, 0, 0}},
                 {"lower left, mirrored", 98, 78, {1, 0, 0}}, {"lower right, its own look", 222, 78, {0, 1, 0}},
                 {"the middle, empty", 160, 120, {0, 0, 0}}};
    for (const auto& s : spots) {
        const Vec3 c = Vec3(f.average(s.x - 3, s.y - 3, s.x + 3, s.y + 3));
        EXPECT_LT(glm::length(c - s.colour), 0.1f) << s.what << ": " << c.x << " " << c.y << " " << c.z;
    }
}

// Mesh programs compile when a material first needs one, and one serves every material alike.
TEST(MeshRender, CompilesOnlyTheProgramsTheSceneDrawsWith) {
    std::string error;
    Renderer::Options options;
    options.fontFile = kFontRegular;
    offscreenRenderer();  // the shared context
    auto renderer = Renderer::create(options, error);
    ASSERT_TRUE(renderer) << error;
    World world;
    world.addSystem<RenderSettings>();
    world.input().setScreenSize(64, 64);
    world.createObject("Camera")->addComponent<Camera>();
    auto add = [&](float x, const MaterialRef& m) {
        GameObject* o = world.createObject("Card");
        o->transform().setPosition({x, 0, 4});
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = card();
        r->material = m;
    };
    add(-1, makeMaterial("plain", {1, 0, 0, 1}, false));
    add(1, makeMaterial("plain too", {0, 1, 0, 1}, false));
    world.runFrames(1);
    renderer->render(world, 64, 64);
    EXPECT_EQ(renderer->meshProgramsCompiled(), 1);
    auto lit = makeMaterial("lit", {1, 1, 1, 1}, true);
    lit->texture = leftRedRightBlue();
    add(0, lit);
    world.runFrames(1);
    renderer->render(world, 64, 64);
    EXPECT_EQ(renderer->meshProgramsCompiled(), 2);
}

// Multisampling costs a software rasterizer half the frame again: off there unless asked for.
TEST(MeshRender, MultisamplesOnAGpuOnlyUnlessAskedFor) {
    offscreenRenderer();
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = isSoftwareRasterizer(name ? name : "");
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    for (int asked : {Renderer::Options::kAutoSamples, 0, 4}) {
        std::string error;
        Renderer::Options options;
        options.fontFile = kFontRegular;
        options.msaaSamples = asked;
        auto renderer = Renderer::create(options, error);
        ASSERT_TRUE(renderer) << error;
        EXPECT_EQ(renderer->softwareRasterizer(), software);
        const int want = asked == Renderer::Options::kAutoSamples ? (software ? 0 : 4) : asked;
        EXPECT_EQ(renderer->multisamples(), std::min(want, static_cast<int>(most))) << "asked " << asked;
    }
}

// The sky below the horizon is left out where the scene's floor hides it: the frame must come
// out the same as with all of it, wherever the camera stands over the floor and however it looks.
TEST(MeshRender, SkyLeftOutUnderTheFloorChangesNoPixel) {
    struct View {
        const char* what;
        Vec3 position;
        Vec3 euler;  // pitch down, heading
    };
    const View views[] = {
        {"driver's eye over the middle", {0, 3, 0}, {10, 0, 0}},
        {"near the edge, looking out past it", {0, 3, 85}, {5, 0, 0}},
        {"high up near a corner, looking out", {90, 60, 90}, {20, 45, 0}},
        {"a corner, looking back in", {95, 2, -95}, {-5, 300, 0}},
    };
    for (const View& v : views) {
        PixelImage frames[2];
        for (bool floor : {false, true}) {
            World world;
            auto* settings = world.addSystem<RenderSettings>();
            settings->clearColor = {1, 0, 1};  // shows wherever neither the sky nor the floor is drawn
            world.input().setScreenSize(320, 180);
            GameObject* sun = world.createObject("Sun");
            applySky(skyPreset(SkyKind::ClearDay), *settings, sun->addComponent<Light>());
            if (floor) settings->floor = {true, 0.0f, {-100, -100}, {100, 100}};
            GameObject* cam = world.createObject("Camera");
            cam->addComponent<Camera>()->farClip = 400.0f;
            cam->transform().setPosition(v.position);
            cam->transform().setEulerAngles(v.euler);
            GameObject* ground = world.createObject("Ground");
            auto* r = ground->addComponent<MeshRenderer>();
            r->mesh = makePlane({200, 200});
            r->material = makeMaterial("ground", {0.3f, 0.6f, 0.2f, 1});
            world.runFrames(1);
            frames[floor] = renderFrame(world);
        }
        EXPECT_EQ(frames[0].rgba, frames[1].rgba) << v.what;
    }
}

}  // namespace
}  // namespace dh
