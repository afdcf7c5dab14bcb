/*
 * Registers a scene whose builder first sets up the world (sun, camera, ground, road, scenery,
 * car) and then the canvas with its panel and greeting. The road's curve is the shared reference:
 * ramp, trees, rocks and cones are placed by their offset from it, so they follow when its shape
 * changes. Behaviour lives in the components on the car and the panel; the code here creates them
 * and hands them their sounds and the objects they act on.
 */
#include "content/showcase/showcase_scene.h"

#include <cmath>
#include <vector>

#include "content/mesh_shapes.h"
#include "content/road_ribbon.h"
#include "content/showcase/showcase_car.h"
#include "content/showcase/showcase_models.h"
#include "content/showcase/showcase_panel.h"
#include "content/skies.h"
#include "content/sound_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_settings.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace dh {

namespace {

// Road centre line: a gentle S through the car's spot at the origin, along +Z.
float roadX(float z) { return 6.0f * std::sin(z / 28.0f); }

// The position is relative to the parent's centre, except directly under the canvas, where it is
// in canvas units: y 540 is the middle of the height.
GameObject* uiObject(World& world, const char* name, GameObject* parent, const Vec2& at, const Vec2& size) {
    GameObject* o = world.createObject(name, parent);
    o->transform().setLocalPosition({at.x, at.y, 0.0f});
    o->addComponent<UiRect>()->size = size;
    return o;
}

Text* addText(GameObject* o, const char* text, float size, const Vec4& color) {
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

void buildWorld(World& world, const SoundClips& sounds) {
    GameObject* sun = world.createObject("Sun");
    Light* light = sun->addComponent<Light>();
    // Without render settings there is no sky to apply, but the sun still gets the preset's
    // angles.
    if (auto* settings = world.system<RenderSettings>()) applySky(skyPreset(SkyKind::ClearDay), *settings, light);
    else sun->transform().setEulerAngles(skyPreset(SkyKind::ClearDay).sunEuler);

    GameObject* camera = world.createObject("Main Camera");
    auto* cam = camera->addComponent<Camera>();
    cam->fieldOfView = 50.0f;
    camera->transform().setPosition({-6.5f, 3.0f, 8.5f});
    // The aim is 1.6 m to the side of the car, which stands at the origin, so the car is not in
    // the middle of the view.
    camera->transform().lookAt({-1.6f, 0.9f, 0.0f});

    auto grass = makeMaterial("grass", Vec4(1.0f));
    grass->texture = makeGrassSprite();
    grass->textureScale = {80.0f, 80.0f};
    GameObject* ground = addMeshChild(world, nullptr, "Ground", makePlane({400.0f, 400.0f}), grass);
    ground->setTag("bottom");

    std::vector<Vec3> line;
    // Gives 56 points, 4 m apart along z. The height of 0.02 keeps the road above the ground
    // plane; at equal height the two surfaces would flicker.
    for (float z = -160.0f; z <= 60.0f; z += 4.0f) line.push_back({roadX(z), 0.02f, z});
    auto asphalt = makeMaterial("asphalt", Vec4(1.0f));
    asphalt->texture = makeRoadSprite();
    RibbonOptions road;
    road.width = 9.0f;
    // As long as the road is wide, so the square texture is not stretched.
    road.metresPerTile = 9.0f;
    addMeshChild(world, nullptr, "Road", makeRibbon(line, road), asphalt)->setTag("road");

    auto ramp = makeMaterial("ramp", {0.95f, 0.78f, 0.15f, 1.0f});
    GameObject* r = addMeshChild(world, nullptr, "Ramp", makeWedge({4.0f, 1.2f, 6.0f}), ramp);
    // Centred 1.5 m off the centre line, the 4 m wide ramp reaches from -0.5 to 3.5 m and stays
    // within the road's half width of 4.5 m.
    r->transform().setPosition({roadX(-30.0f) + 1.5f, 0.0f, -30.0f});
    r->transform().setEulerAngles({0.0f, 180.0f, 0.0f});  // the slope faces the camera

    // Scenery on both sides of the road, spaced along it.
    const struct {
        float z, side, height;
    } trees[] = {{-12, 1, 7},  {-22, -1, 9}, {-34, 1, 8},  {-46, -1, 10}, {-60, 1, 9},
                 {-75, -1, 8}, {-90, 1, 11}, {-105, -1, 9}, {-8, -1, 6},  {-120, 1, 10}};
    for (const auto& t : trees) {
        GameObject* tree = buildTree(world, t.height);
        // Taller trees stand further out to make room for their crowns: a height of 10 gives 13 m
        // from the centre line, and its crown radius of 2.8 m leaves the road clear.
        tree->transform().setPosition({roadX(t.z) + t.side * (9.0f + t.height * 0.4f), 0.0f, t.z});
    }
    const struct {
        float x, z, size;
    } rocks[] = {{9, -16, 1.6f}, {-11, -28, 2.2f}, {12, -52, 2.8f}, {-14, -66, 1.8f}};
    // The table's x is an offset from the centre line, not a world position: the first rock has 9,
    // and with the road at about -3.2 there it ends up near x 5.8.
    for (const auto& k : rocks) buildRock(world, k.size)->transform().setPosition({roadX(k.z) + k.x, 0.0f, k.z});
    // At 4 m from the centre line the cones stand just inside the road's edge at 4.5 m.
    for (float z : {4.0f, 7.0f, 10.0f}) buildTrafficCone(world)->transform().setPosition({roadX(z) + 4.0f, 0.0f, z});

    GameObject* car = buildShowcaseCar(world, {0.85f, 0.10f, 0.08f, 1.0f});
    car->transform().setPosition({0.0f, 0.0f, 0.0f});
    // Turns the nose toward -X and +Z, the side where the camera stands.
    car->transform().setEulerAngles({0.0f, 300.0f, 0.0f});
    auto* spin = car->addComponent<ShowcaseCar>();
    spin->hopSound = sounds.pickup;
    auto* engine = car->addComponent<AudioSource>();
    engine->clip = sounds.engineLoop;
    engine->loop = true;
    engine->setVolume(0.35f);
    engine->playOnAwake = true;
    auto* label = car->addComponent<TextLabel>();
    label->text = "Player";
    // Measured from the car's origin on the ground; the cabin's top is at 1.355, so the label
    // floats clear of it.
    label->offset = {0.0f, 2.1f, 0.0f};
    label->height = 0.45f;
    label->color = {1.0f, 0.92f, 0.3f, 1.0f};
}

void buildUi(World& world, const SoundClips& sounds) {
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();

    GameObject* panel = uiObject(world, "Panel", canvas, {ShowcasePanel::kShownX, 540.0f}, {560.0f, 640.0f});
    panel->addComponent<Image>()->color = {0.07f, 0.09f, 0.13f, 0.85f};
    // Has to sit on the panel itself, because the controller looks for its audio source on its own
    // object.
    panel->addComponent<AudioSource>();
    auto* controller = panel->addComponent<ShowcasePanel>();
    controller->clickSound = sounds.click;

    addText(uiObject(world, "Title", panel, {0, 240}, {520, 110}), "Dead Heat", 88, {1.0f, 0.82f, 0.2f, 1.0f});
    addText(uiObject(world, "Info", panel, {0, 145}, {500, 90}), "Drag to turn the car, tap it to hop", 34,
            {0.85f, 0.88f, 0.92f, 1.0f});

    GameObject* button = uiObject(world, "Button", panel, {0, 25}, {380, 120});
    button->addComponent<Image>()->color = {1.0f, 0.55f, 0.1f, 1.0f};
    // The captured pointer stays valid for the button because the controller sits on the button's
    // parent.
    button->addComponent<Button>()->onClick = [controller] { controller->buttonClick(); };
    addText(uiObject(world, "Label", button, {0, 0}, {380, 120}), "Click me", 56, {0.08f, 0.06f, 0.04f, 1.0f});

    Text* counter = addText(uiObject(world, "Clicks", panel, {0, -85}, {500, 60}), "Clicks: 0", 40, Vec4(1.0f));

    GameObject* field = uiObject(world, "NameField", panel, {0, -210}, {460, 90});
    field->addComponent<Image>()->color = {0.95f, 0.95f, 0.95f, 1.0f};
    auto* input = field->addComponent<InputField>();
    input->placeholder = "Type your name";
    input->characterLimit = 16;
    Text* style = addText(field, "", 40, {0.1f, 0.1f, 0.12f, 1.0f});
    style->align = TextAlign::Left;

    // A child of the canvas and not of the panel, so the panel's slide does not carry it along. It
    // is visible as built; the controller's start shuts it.
    GameObject* greeting = uiObject(world, "Greeting", canvas, {1480, 930}, {700, 150});
    greeting->addComponent<Image>()->color = {0.10f, 0.45f, 0.90f, 0.92f};
    Text* hello = addText(uiObject(world, "GreetingText", greeting, {0, 0}, {680, 150}), "", 56, Vec4(1.0f));

    // The controller's start already uses the button and the greeting, so these links must be in
    // place before it runs.
    controller->button = button;
    controller->counter = counter;
    controller->nameField = input;
    controller->greeting = greeting;
    controller->greetingText = hello;
}

}  // namespace

void registerShowcaseScene(World& world, std::shared_ptr<const SoundClips> sounds) {
    // The lambda holds its own share of the sounds, so they outlive this call and are there
    // whenever the scene is built. The pointer must not be null, as the builder dereferences it
    // unchecked.
    world.scenes().registerScene(kShowcaseScene, [sounds](World& w) {
        buildWorld(w, *sounds);
        buildUi(w, *sounds);
    });
}

}  // namespace dh
