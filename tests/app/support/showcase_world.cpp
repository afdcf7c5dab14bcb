/*
 * Builds the test world and draws it. The constructor adds the systems, sets the screen size and
 * only then loads the showcase scene; the other methods look up objects by path and feed in
 * touches. Drawing goes through one display and one renderer, made on first use and kept for the
 * rest of the program. renderFrame draws the world as it stands without advancing it, so callers
 * run the frames they need beforehand.
 */
#include "app/support/showcase_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/fonts.h"
#include "content/showcase/showcase_scene.h"
#include "content/sound_clips.h"
#include "engine/audio/audio_system.h"
#include "engine/input.h"
#include "engine/render/display.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/render_model/render_settings.h"
#include "engine/render_model/tap_picker.h"
#include "engine/scene_manager.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace dh {

namespace {

// Matches the part before the first slash by name and leaves the rest to findChild:
// "Panel/Button/Label" asks Panel for "Button/Label". If that finds nothing, the next object with
// the same first name is tried.
GameObject* findPath(World& world, const std::string& path) {
    GameObject* found = nullptr;
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    world.forEachObject([&](GameObject& o) {
        if (found || o.name() != first) return;
        found = slash == std::string::npos ? &o : o.findChild(path.substr(slash + 1));
    });
    return found;
}

}  // namespace

ShowcaseWorld::ShowcaseWorld(Vec2 screen) {
    ui = world.addSystem<UiSystem>(world);
    world.addSystem<TapPicker>(world)->attach(*ui);
    settings = world.addSystem<RenderSettings>();
    // The system is given the address of sound, which is declared before world and is therefore
    // destroyed after it.
    world.addSystem<AudioSystem>(&sound);
    world.input().setScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    static const auto clips = std::make_shared<const SoundClips>(synthesizeSoundClips());
    registerShowcaseScene(world, clips);
    world.scenes().loadScene(kShowcaseScene);
}

GameObject& ShowcaseWorld::object(const std::string& path) {
    GameObject* o = findPath(world, path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
}

void ShowcaseWorld::tap(const Vec2& p) {
    world.input().touchDown(0, p);
    // The press gets a frame of its own, so the world handles it before the release arrives.
    world.runFrames(1);
    world.input().touchUp(0, p);
    world.runFrames(1);
}

Vec2 ShowcaseWorld::onScreen(const std::string& path) {
    return CanvasMapping{world.input().screenSize()}.toScreen(object(path).getComponent<UiRect>()->centre());
}

namespace {

// The member order matters: destruction runs in reverse, so the renderer goes before the display
// it was created on.
struct Shared {
    std::unique_ptr<Display> display;
    std::unique_ptr<Renderer> renderer;
};

Shared& shared() {
    static Shared shared = [] {
        Shared s;
        std::string error;
        Display::Options d;
        d.offscreen = true;
        s.display = Display::open(d, error);
        if (!s.display) return s;
        Renderer::Options r;
        r.fontFile = kFontRegular;
        s.renderer = Renderer::create(r, error);
        return s;
    }();
    // A failed display and a failed renderer both end up here without a renderer. The program
    // stops, because the accessors below dereference these pointers.
    if (!shared.renderer) {
        ADD_FAILURE() << "no offscreen renderer on this machine";
        std::abort();
    }
    return shared;
}

}  // namespace

Renderer& offscreenRenderer() { return *shared().renderer; }

Display& offscreenDisplay() { return *shared().display; }

PixelImage renderFrame(World& world) {
    Renderer& r = offscreenRenderer();
    const Vec2 size = world.input().screenSize();
    r.render(world, static_cast<int>(size.x), static_cast<int>(size.y));
    return r.readPixels();
}

void keepFrame(const PixelImage& image, const std::string& name) {
    if (!std::getenv("DH_KEEP_FRAMES")) return;
    const auto folder = std::filesystem::temp_directory_path() / "deadheat-frames";
    std::filesystem::create_directories(folder);
    std::string error;
    writePng(folder / (name + ".png"), image, error);
}

}  // namespace dh
