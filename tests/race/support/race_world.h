// A race scene small enough to read: the controller with every binding it touches (plain objects
// and texts), a start section, eight start points, four first waypoints, a scripted game server,
// and a scripted asset loader whose car models carry a car state and both drivers, disabled.
// No physics: cars move only when a test moves them or sets their progress.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/scripted_asset_loader.h"
#include "engine/game_object.h"
#include "engine/http_poll_system.h"
#include "engine/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/text_label.h"
#include "engine/world.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "race/admin_race.h"
#include "race/goal.h"
#include "services/config.h"
#include "services/memory_settings_store.h"
#include "services/scripted_device.h"
#include "services/scripted_http_client.h"
#include "support/game_services_world.h"  // kBase
#include "vehicles/camera3th.h"
#include "vehicles/car_ai.h"
#include "vehicles/car_controller.h"
#include "vehicles/car_variables.h"
#include "vehicles/change_point.h"
#include "vehicles/check_point.h"

namespace dh::testing {

// Stages a race in memory and lets a test drive it by hand. The constructor fills the static Data
// fields, the catalog and the scene table; open() loads "race0", whose builder creates the
// controller and binds its objects. After that, startRace() answers the time request, completes
// the car models and runs the clock past the start delay. The expected order is construct, open(),
// startRace(), because race, goal and starts stay null until the scene is built. Data and
// adminRace keep static state, so two of these worlds alive at once would overwrite each other's
// values.
struct RaceWorld {
    World world{11};
    // The client reads its time from the world's clock, so world is declared first. The callback
    // captures this, so a RaceWorld must stay at one address.
    ScriptedHttpClient http{[this] { return world.now(); }};
    MemorySettingsStore settings;
    ScriptedDevice device;
    AssetCatalog catalog;
    ScriptedAssetLoader* assets = nullptr;
    adminRace* race = nullptr;
    Goal* goal = nullptr;
    // Set by the "Menu" scene's builder, so a test can tell that the race has handed over to the
    // menu.
    bool menuLoaded = false;

    RaceWorld() {
        // Data is static and may still hold the values of an earlier test. The reset has to come
        // before the assignments below, which it would otherwise wipe.
        Data::resetClassFields();
        Config config;
        config.ServiceBaseUrl = kBase;
        world.addSystem<HttpPollSystem>(http);
        world.addSystem<GameServices>(settings, device, config);
        // The loader gets the catalog's address while the catalog is still empty; the entries are
        // added below, before a test can open a scene.
        assets = world.addSystem<ScriptedAssetLoader>(world, &catalog);
        // The keys run from 0 to 22 and must match the ones build() puts in carsAI, carsPlayer and
        // carsM. Raise both loops together, or the controller will ask for a model that has no
        // entry here.
        for (int c = 0; c < 23; ++c) {
            catalog.addModel("ai/" + std::to_string(c), carModel(false));
            catalog.addModel("player/" + std::to_string(c), carModel(true));
            catalog.addModel("show/" + std::to_string(c), [](World& w) { return w.createObject("podium car"); });
        }
        // Each gender gets heads 0 to 29 and bodies 0 to 25, the same ranges build() lists. The
        // function blank is stored uncalled as the source of each sprite.
        for (const char* g : {"m", "f"}) {
            for (int i = 0; i < 30; ++i) catalog.addSprite(std::string("head/") + g + "/" + std::to_string(i), blank);
            for (int i = 0; i < 26; ++i) catalog.addSprite(std::string("body/") + g + "/" + std::to_string(i), blank);
        }
        // Registering only stores the builder; the objects are made when the scene is loaded.
        world.scenes().registerScene("race0", [this](World& w) { build(w); });
        world.scenes().registerScene("Menu", [this](World& w) {
            menuLoaded = true;
            w.createObject("menu");
        });
        settings.setInt("first", 1);
        settings.setInt("sound", 1);
        settings.setInt("name", 1);
        Data::name = "Ana";
        Data::user = "dev-1";
        Data::levelPlayer = 3;
        Data::dificulty = 0.0f;
        Data::board = std::vector<int>(15, 0);
        Data::season = 3;
        // Slots 0 to 6 become Rival0 to Rival6 and slot 7 takes the player's own name, so the
        // eight names are distinct and a test can tell drivers apart by name.
        for (int i = 0; i < 7; ++i) Data::namesR[static_cast<size_t>(i)] = "Rival" + std::to_string(i);
        Data::namesR[7] = "Ana";
    }
    // The statics outlive this object. Without the reset, adminRace::admin could keep pointing
    // into a destroyed world, and autopilot could stay on for the next test.
    ~RaceWorld() {
        Data::resetClassFields();
        adminRace::admin = nullptr;
        adminRace::autopilot = false;
    }

    // ASSERT_TRUE returns only from this helper, so after a failed load the calling test carries
    // on with race still null.
    void open() { ASSERT_TRUE(world.scenes().loadScene("race0")); }

    // ---- Server ----
    int count(const std::string& part) const { return http.count(part); }
    std::string lastUrl(const std::string& part) const { return http.latestUrl(part); }
    // Answers the latest request to `part`; the next frame delivers it.
    void answer(const std::string& part, const std::string& body) {
        // The result may be empty when nothing was sent to `part`, so it is asserted before it is
        // dereferenced.
        const auto i = http.latest(part);
        ASSERT_TRUE(i) << "no request to " << part;
        http.answer(*i, body);
        world.runFrames(1);
    }
    // Picks the request by its index instead of taking the latest, so a test can answer an older
    // one or reply out of order.
    void answerRequest(std::size_t index, const std::string& body) {
        http.answer(index, body);
        world.runFrames(1);
    }

    // ---- Cars ----
    // Server time, then every car instance, then the 2 s to the release.
    void startRace() {
        answer("getTime", "1737000000000");
        completeCars();
        // The extra 0.05 s carries the run past the release instead of stopping right on it: with
        // a 2 s delay, 2.05 s pass.
        world.runFor(adminRace::kStartDelay + 0.05);
    }
    // Finishes the model requests open at the time of the call and leaves other kinds pending.
    // With reverse, the last one requested arrives first, for tests where the order of arrival
    // matters.
    void completeCars(bool reverse = false) {
        // A local list, so completing a request inside the loop cannot disturb the iteration, and
        // it can be reversed freely.
        std::vector<int> open = assets->open();
        if (reverse) std::reverse(open.begin(), open.end());
        for (int i : open)
            if (assets->requests()[static_cast<size_t>(i)].kind == ScriptedAssetLoader::Kind::Instance) assets->complete(i);
        world.runFrames(1);
    }
    // Only the kind is checked, so finished requests are listed along with open ones. The pointers
    // lead into the loader's own list; read them before more requests are made, since growth may
    // move the entries.
    std::vector<const ScriptedAssetLoader::Request*> instances() const {
        std::vector<const ScriptedAssetLoader::Request*> out;
        for (const auto& r : assets->requests())
            if (r.kind == ScriptedAssetLoader::Kind::Instance) out.push_back(&r);
        return out;
    }
    // Finds the start point the car stands on, within a thousandth of a unit. Start points lie at
    // least 4 units apart, so no more than one can match. A car that has left its place gives -1.
    int slotOf(const CarVariables* car) const {
        for (int i = 0; i < 8; ++i)
            if (glm::distance(starts[static_cast<size_t>(i)]->position(), car->transform().position()) < 1e-3f) return i;
        return -1;
    }
    // Returns the first car with this number, or null when there is none, so check the result
    // before use.
    CarVariables* byNumber(int number) const {
        for (CarVariables* c : race->cars)
            if (c->number == number) return c;
        return nullptr;
    }
    // Every car but the player's finished with full progress? No: this crosses one car now.
    void cross(CarVariables* car) { goal->enter(car->gameObject()); }

    // Bindings kept for the tests.
    std::array<Transform*, 8> starts{};
    std::vector<Transform*> firstPoints;
    checkPoint* startSpawns = nullptr;
    GameObject* cameraPoint = nullptr;

    static SpriteRef blank() {
        auto s = std::make_shared<Sprite>();
        s->name = "portrait";
        return s;
    }

private:
    // Returns a builder, not a car: each call of it makes a separate object tree. isPlayer is
    // captured by value because the builder outlives this call. Player and rival models differ
    // only in the object's name and the player flag.
    static Template carModel(bool isPlayer) {
        return [isPlayer](World& w) {
            GameObject* body = w.createObject(isPlayer ? "player car" : "ai car");
            body->setTag("Car");
            auto* car = body->addComponent<CarVariables>();
            car->player = isPlayer;
            car->maxVelocity = 9.0f;
            car->AngVelocity = 6.0f;
            car->error = 1.0f;
            car->name = w.createObject("label", body)->addComponent<TextLabel>();
            // A placeholder unlike the drivers' names, so a test can see whether the race has
            // written over it.
            car->name->text = "asset label";
            GameObject* cam = w.createObject("cameraPoint", body);
            // Two units up and five back in the car's own space, since cars start at negative z
            // and their first waypoints lie at positive z.
            cam->transform().setLocalPosition(Vec3(0.0f, 2.0f, -5.0f));
            car->cameraPoint = &cam->transform();
            car->cameraTarget = &w.createObject("cameraTarget", body)->transform();
            car->wheels = w.createObject("wheels", body);
            car->explosion = w.createObject("explosion", body);
            car->turbo1 = w.createObject("turbo1", body);
            car->turbo2 = w.createObject("turbo2", body);
            car->stuned = w.createObject("stuned", body);
            // The car state and both drivers start switched off, so a finished model does nothing
            // until some other code enables the parts it needs.
            car->setEnabled(false);
            body->addComponent<CarAI>()->setEnabled(false);
            body->addComponent<CarController>()->setEnabled(false);
            return body;
        };
    }

    // Creates the object under its parent and returns the component, so one call gives both the
    // hierarchy and the binding. Unlike hidden(), it leaves the object active.
    template <class T>
    T* ui(World& w, GameObject* parent, const std::string& name) {
        return w.createObject(name, parent)->addComponent<T>();
    }
    // The object's own active flag is cleared, so a test can tell when the race shows it. A null
    // parent is used for objects that belong to no canvas.
    GameObject* hidden(World& w, GameObject* parent, const std::string& name) {
        GameObject* o = w.createObject(name, parent);
        o->setActive(false);
        return o;
    }

    void build(World& w) {
        GameObject* root = w.createObject("adminRace");
        race = root->addComponent<adminRace>();
        race->positions = 5;
        race->timer = 90.0;
        GameObject* section = w.createObject("start section");
        // The same section is kept in startSpawns and given to the controller, so tests can
        // compare the two by pointer.
        startSpawns = section->addComponent<checkPoint>();
        section->addComponent<changePoint>();
        for (int i = 0; i < 3; ++i)
            startSpawns->checkPoints[static_cast<size_t>(i)] = &w.createObject("respawn", section)->transform();
        race->checkPoint = startSpawns;
        for (int i = 0; i < 8; ++i) {
            Transform* t = &w.createObject("start" + std::to_string(i))->transform();
            // The remainder picks the column and the whole-number division the row, so i / 4 must
            // be computed before the cast. Columns lie at x = -6, -2, 2 and 6, rows at z = -4 and
            // -11; slot 5 stands at (-2, 0.5, -11).
            t->setPosition(Vec3(-6.0f + 4.0f * static_cast<float>(i % 4), 0.5f, -4.0f - 7.0f * static_cast<float>(i / 4)));
            starts[static_cast<size_t>(i)] = t;
        }
        race->starts = starts;
        for (int j = 0; j < 4; ++j) {
            Transform* t = &w.createObject("first" + std::to_string(j))->transform();
            // The same four columns at z = 8, so waypoint j lies straight ahead of slots j and j +
            // 4, 12 units from the front row.
            t->setPosition(Vec3(-6.0f + 4.0f * static_cast<float>(j), 0.5f, 8.0f));
            firstPoints.push_back(t);
        }
        race->points = firstPoints;
        for (int c = 0; c < 23; ++c) {
            race->carsAI.push_back("ai/" + std::to_string(c));
            race->carsPlayer.push_back("player/" + std::to_string(c));
            race->carsM.push_back("show/" + std::to_string(c));
        }
        for (int i = 0; i < 30; ++i) {
            race->headsM.push_back("head/m/" + std::to_string(i));
            race->headsF.push_back("head/f/" + std::to_string(i));
        }
        for (int i = 0; i < 26; ++i) {
            race->bodiesM.push_back("body/m/" + std::to_string(i));
            race->bodiesF.push_back("body/f/" + std::to_string(i));
        }
        GameObject* canvas = w.createObject("canvas");
        race->scoreText = ui<Text>(w, canvas, "scoreText");
        race->labelScore = w.createObject("labelScore", canvas);
        race->textBonus = hidden(w, canvas, "textBonus");
        race->panelControls = hidden(w, canvas, "panelControls");
        race->panelTutorial1 = hidden(w, canvas, "panelTutorial1");
        race->canvasWin = hidden(w, canvas, "canvasWin");
        // The window is both inactive and scaled to zero, so activating it is not enough to make
        // it visible; its scale has to grow too. panelNoInternet starts the same way.
        race->canvasWin->transform().setLocalScale(Vec3(0.0f));
        // This panel and panelScore carry their own inactive flag inside an inactive window, so
        // each has to be activated separately.
        race->panelWiners = hidden(w, race->canvasWin, "panelWiners");
        race->panelScore = hidden(w, race->canvasWin, "panelScore");
        race->TextWinPointsScore = ui<Text>(w, race->panelScore, "TextWinPointsScore");
        race->TextWinTime = ui<Text>(w, race->panelScore, "TextWinTime");
        race->TextWinTimeScore = ui<Text>(w, race->panelScore, "TextWinTimeScore");
        race->TextWinPlace = ui<Text>(w, race->panelScore, "TextWinPlace");
        race->TextWinPlaceScore = ui<Text>(w, race->panelScore, "TextWinPlaceScore");
        race->TextWinTotalScore = ui<Text>(w, race->panelScore, "TextWinTotalScore");
        race->TextWinReward = ui<Text>(w, race->panelScore, "TextWinReward");
        for (int s = 0; s < 5; ++s) race->stars[static_cast<size_t>(s)] = hidden(w, race->panelScore, "star");
        race->imageBox = hidden(w, race->panelScore, "imageBox");
        // Index r ties together the name, body and head of one row; the objects share their names,
        // so the arrays are the way to tell rows apart.
        for (int r = 0; r < 8; ++r) {
            race->namesWin[static_cast<size_t>(r)] = ui<Text>(w, race->panelWiners, "name");
            race->bodyWin[static_cast<size_t>(r)] = ui<Image>(w, race->panelWiners, "body");
            race->headWin[static_cast<size_t>(r)] = ui<Image>(w, race->panelWiners, "head");
        }
        race->bottonPower = hidden(w, canvas, "bottonPower");
        // These stay active themselves and are hidden only through their inactive parent, so
        // showing bottonPower reveals all three.
        for (int p = 0; p < 3; ++p) race->powers[static_cast<size_t>(p)] = w.createObject("power", race->bottonPower);
        race->panelLoad = hidden(w, canvas, "panelLoad");
        race->imageLoading = hidden(w, race->panelLoad, "imageLoading");
        race->textLoading = ui<Text>(w, race->panelLoad, "textLoading");
        race->panelNoInternet = hidden(w, canvas, "panelNoInternet");
        race->panelNoInternet->transform().setLocalScale(Vec3(0.0f));
        race->panelTutorial = hidden(w, canvas, "panelTutorial");
        race->panelTutorial2 = hidden(w, race->panelTutorial, "panelTutorial2");
        race->panelTutorial3 = hidden(w, race->panelTutorial, "panelTutorial3");
        race->panelGender = hidden(w, race->panelTutorial, "panelGender");
        race->panelName = hidden(w, race->panelTutorial, "panelName");
        race->nameInputFild = ui<InputField>(w, race->panelName, "nameInputFild");
        race->pointName = &w.createObject("pointName", race->panelName)->transform();
        race->PointWin = &w.createObject("PointWin")->transform();
        race->TargetWin = &w.createObject("TargetWin")->transform();
        race->positionCarWin = &w.createObject("positionCarWin")->transform();
        race->pjMale = hidden(w, nullptr, "pjMale");
        race->pjFemale = hidden(w, nullptr, "pjFemale");
        race->mainCamera = w.createObject("camera")->addComponent<Camera3th>();
        // With no physics to report a contact, cross() calls enter() on this component directly.
        goal = w.createObject("finish line")->addComponent<Goal>();
    }
};

}  // namespace dh::testing
