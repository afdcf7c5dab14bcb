// Frame time of the showcase rendered offscreen at 1280 x 720 with 500 extra meshes in view, on
// whatever GL the machine has (llvmpipe without a GPU): the median over 300 frames, and the share
// of the frame spent in the UI pass. The renderer waits for the GPU after each pass here, so the
// pass times hold the GPU's work too. Arguments: the 3D pass's resolution scale in percent, the
// multisamples of the 3D pass, the texture anisotropy, and how many missile explosions (with
// their smoke) and slick smoke clouds burn ahead of the camera (each restarted every 1.2 s, so
// all of them stay in full swing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/fonts.h"
#include "content/mesh_shapes.h"
#include "content/showcase/showcase_models.h"
#include "content/showcase/showcase_scene.h"
#include "content/sound_clips.h"
#include "content/track_objects/track_objects.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render_model/render_settings.h"
#include "engine/render_model/tap_picker.h"
#include "engine/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

#include <epoxy/gl.h>

namespace {

constexpr int kFrames = 300;
constexpr int kExtraMeshes = 500;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// 500 small props in front of the camera, five shapes in five colours.
void addProps(dh::World& world) {
    const dh::MeshRef shapes[] = {dh::makeBox({0.6f, 0.6f, 0.6f}), dh::makeCylinder(0.3f, 0.8f, 12),
                                  dh::makeCone(0.35f, 0.9f, 10), dh::makeCapsule(0.25f, 0.9f, 12),
                                  dh::makeWedge({0.8f, 0.4f, 0.8f})};
    const dh::Vec4 colours[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.7f, 0.3f, 1}, {0.2f, 0.4f, 0.9f, 1},
                                {0.9f, 0.8f, 0.2f, 1}, {0.7f, 0.3f, 0.8f, 1}};
    std::vector<dh::MaterialRef> materials;
    for (const auto& c : colours) materials.push_back(dh::makeMaterial("prop", c));
    for (int i = 0; i < kExtraMeshes; ++i) {
        // A grid on the ground ahead of the camera, left and right of the road.
        const float x = -14.0f + static_cast<float>(i % 25) * 1.4f;
        const float z = -4.0f - static_cast<float>(i / 25) * 2.5f;
        dh::GameObject* o = dh::addMeshChild(world, nullptr, "Prop", shapes[i % 5], materials[(i / 5) % 5]);
        o->transform().setPosition({x, 0.0f, z});
        o->transform().setEulerAngles({0.0f, static_cast<float>(i * 37 % 360), 0.0f});
    }
}

// Explosions and slick smoke in a row across the view; returns what to restart.
std::vector<dh::GameObject*> addEffects(dh::World& world, int count) {
    std::vector<dh::GameObject*> fx;
    const dh::Template missile = dh::missileTemplate(nullptr);
    const dh::Template slick = dh::oilTemplate(nullptr);
    for (int i = 0; i < count; ++i) {
        const dh::Vec3 at(-9.0f + 2.0f * static_cast<float>(i), 1.0f, -10.0f - static_cast<float>(i % 3) * 3.0f);
        dh::GameObject* m = world.instantiate(missile, at, dh::Quat(1, 0, 0, 0));
        m->findChild("body")->setActive(false);
        m->findChild("tail")->setActive(false);
        fx.push_back(m->findChild("explosion"));
        dh::GameObject* o = world.instantiate(slick, at + dh::Vec3(1.0f, -1.0f, -4.0f), dh::Quat(1, 0, 0, 0));
        fx.push_back(o->findChild("smoke"));
    }
    for (dh::GameObject* f : fx) f->setActive(true);
    return fx;
}

void BM_ShowcaseFrame(benchmark::State& state) {
    std::string error;
    dh::Display::Options d;
    d.offscreen = true;
    auto display = dh::Display::open(d, error);
    if (!display) {
        state.SkipWithError(error.c_str());
        return;
    }
    dh::Renderer::Options r;
    r.fontFile = dh::kFontRegular;
    r.waitForGpuEachPass = true;
    r.msaaSamples = static_cast<int>(state.range(1));
    r.anisotropy = static_cast<float>(state.range(2));
    auto renderer = dh::Renderer::create(r, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        dh::World world;
        auto* ui = world.addSystem<dh::UiSystem>(world);
        world.addSystem<dh::TapPicker>(world)->attach(*ui);
        auto* settings = world.addSystem<dh::RenderSettings>();
        settings->setResolutionScale(static_cast<float>(state.range(0)) / 100.0f);
        world.input().setScreenSize(1280, 720);
        dh::registerShowcaseScene(world, std::make_shared<const dh::SoundClips>(dh::synthesizeSoundClips()));
        world.scenes().loadScene(dh::kShowcaseScene);
        addProps(world);
        const std::vector<dh::GameObject*> effects = addEffects(world, static_cast<int>(state.range(3)));
        world.runFor(1.0);
        renderer->render(world, 1280, 720);  // uploads meshes and textures once

        std::vector<double> frame, uiPass;
        double uiSum = 0.0, totalSum = 0.0;
        for (auto _ : state) {
            frame.clear(), uiPass.clear();
            for (int i = 0; i < kFrames; ++i) {
                if (i % 72 == 0)
                    for (dh::GameObject* f : effects) f->setActive(false), f->setActive(true);
                world.runFrames(1);
                renderer->render(world, 1280, 720);
                const dh::FrameStats& s = renderer->stats();
                frame.push_back(s.totalMs);
                uiPass.push_back(s.uiMs);
                uiSum += s.uiMs;
                totalSum += s.totalMs;
            }
        }
        const dh::FrameStats& s = renderer->stats();
        state.counters["frame_ms_median"] = median(frame);
        state.counters["ui_ms_median"] = median(uiPass);
        state.counters["ui_share"] = totalSum > 0.0 ? uiSum / totalSum : 0.0;
        state.counters["meshes_drawn"] = s.meshesDrawn;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    renderer.reset();
}

}  // namespace

// Arguments: 3D scale in percent, multisamples (0 = none), texture anisotropy (1 = none),
// explosions and smoke clouds.
BENCHMARK(BM_ShowcaseFrame)
    ->Args({100, 0, 1, 0})
    ->Args({100, 4, 1, 0})
    ->Args({100, 4, 8, 0})
    ->Args({60, 0, 1, 0})
    ->Args({60, 4, 8, 0})
    ->Args({100, 4, 1, 10})
    ->Args({100, 0, 1, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
