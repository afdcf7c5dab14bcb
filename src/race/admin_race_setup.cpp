// Race set-up: the server time, the eight-car grid, names, levels, portraits and the release.
#include <cmath>
#include <string>

#include "audio/music_game.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text_label.h"
#include "engine/world.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "race/admin_race.h"
#include "services/log.h"
#include "vehicles/car_ai.h"
#include "vehicles/car_controller.h"
#include "vehicles/car_variables.h"
#include "vehicles/camera3th.h"
#include "wire/number_text.h"

namespace dh {
namespace {

// Bounds-checked lookup that gives null for a negative or too large index. The pointer refers into
// the list itself, so it holds only while the list is unchanged; callers copy the reference into
// their callbacks.
template <class List>
const AssetRef* entry(const List& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace

void adminRace::getTimeIInit() { startRoutine(requestTime()); }

// The race is built from the answer to this request: a valid time stores the clock pair and
// creates the cars, while one that does not parse does neither. After the first timeout it asks
// again, and after the second it shows the connection panel.
Routine adminRace::requestTime() {
    auto attempt = std::make_shared<Attempt>();
    send("getTime", {}, attempt, [this](const std::string& answer) {
        const auto time = wire::parseDouble(answer);
        if (!time) return false;
        time0 = *time;
        // Must be taken together with time0, since savedStart() adds the held time elapsed from
        // this moment to that server time.
        heldAtTime0_ = world().heldSeconds();
        createCars();
        return true;
    });
    co_await wait(kTimeWait);
    if (attempt->done) co_return;
    attempt->done = true;
    if (++timeTries >= 2) {
        showNoInternet(Pending::time);
        co_return;
    }
    startRoutine(requestTime());
}

// Fills the grid once the server time is known. Names are settled first, because the car callbacks
// copy them and the portraits requested below use the heads and bodies checkNames() may redraw.
void adminRace::createCars() {
    checkNames();
    limit = static_cast<int>(carsAI.size());
    // The exact comparison works because -1.5 has an exact float form and serves as a marker. It
    // is replaced here by 0 or 1, before getLevel() reads it, and the model choice is cut to the
    // first 14: a list of 20 gives 14, a list of 9 stays at 9.
    if (Data::dificulty == -1.5f) {
        limit = std::min(limit, 14);
        Data::dificulty = static_cast<float>(world().random().range(0, 1));
    }
    if (Data::bonus) {
        bonus = 200;
        bonusStr = "yes";
        scene::setActive(textBonus, true);
    } else {
        bonus = 0;
        bonusStr = "no";
    }
    const int slots = static_cast<int>(starts.size());
    const int playerSlot = world().random().range(0, slots - 1);
    int k = 0;
    for (int i = 0; i < slots; ++i) {
        // Picks the first target point by column, four to a row: slots 1 and 5 both head for
        // points[1].
        const int j = i % 4;
        if (i == playerSlot) {
            createCarPlayer(i, j);
        } else {
            createCarAI(i, j, k);
            // Counts computer cars only, so their numbers have no gap where the player stands:
            // with the player in slot 2, slots 0, 1 and 3 get numbers 0, 1 and 2.
            ++k;
        }
        // Here i stands for a car number, not a grid place: the portraits go to the index that
        // fillWinnersList() later looks up by the car's number.
        const auto slot = static_cast<std::size_t>(i);
        loadImgB(Data::bodiesR[slot], i, Data::gendersR[slot]);
        loadImgH(Data::headsR[slot], i, Data::gendersR[slot]);
    }
}

// Makes a rival who shares the player's name distinct by adding a random number from 0 to 99. The
// loop stops before kPlayerSlot, so the player's own entry is left alone.
void adminRace::checkNames() {
    for (std::size_t n = 0; n < Data::kPlayerSlot; ++n) {
        std::string& rival = Data::namesR[n];
        if (rival != Data::name) continue;
        // Cutting to 10 leaves room for two digits, so the result has at most 12 characters, the
        // same maximum acceptedName() allows. A shortened rival also gets a new head and body.
        if (rival.size() > 10) {
            rival.resize(10);
            Data::headsR[n] = world().random().range(0, 21);
            Data::bodiesR[n] = world().random().range(0, 14);
        }
        rival += wire::formatInt(world().random().range(0, 99));
    }
}

// Requests one computer car; the rest happens when its model arrives. Here i is the grid slot, j
// the index of the first target and k the car's number.
void adminRace::createCarAI(int i, int j, int k) {
    // The inner maximum keeps the range valid for an empty list: it yields index 0, which entry()
    // turns into null and the check below reports.
    const int model = world().random().range(0, std::max(limit, 1) - 1);
    const AssetRef* ref = entry(carsAI, model);
    Transform* start = starts[static_cast<std::size_t>(i)];
    if (!ref || !start || !assets) {
        log::error("race: computer car " + std::to_string(k) + " has no model or start point");
        return;
    }
    assets->instantiateAsync(*ref, start->position(), start->rotation(),
                             [this, alive = std::weak_ptr<bool>(alive_), j, k, ref = *ref](GameObject* object) {
                                 // The model may arrive after this race object is gone. The weak
                                 // flag is tested before any member is touched, because the
                                 // captured this may no longer be valid.
                                 if (auto live = alive.lock(); !live || !*live) return;
                                 CarVariables* car = object ? object->getComponent<CarVariables>() : nullptr;
                                 if (!car) {
                                     log::error("race: car model " + ref + " did not load");
                                     return;
                                 }
                                 // Scales the value the model came with, so 1.0 becomes 0.6.
                                 car->error *= 0.6f;
                                 cars.push_back(car);
                                 car->target = points.size() > static_cast<std::size_t>(j) ? points[static_cast<std::size_t>(j)] : nullptr;
                                 car->checkPoint = checkPoint;
                                 car->number = k;
                                 car->level = static_cast<float>(getLevel());
                                 if (car->name) car->name->text = Data::namesR[static_cast<std::size_t>(k)];
                                 // Cars join in the order their models load, not in grid order,
                                 // which is why the number travels with the callback.
                                 carsRuning.push_back(car);
                                 // Started after each arrival; go() returns at once until the
                                 // field is complete.
                                 startRoutine(go());
                             });
}

// The player's counterpart of createCarAI(): it also sets up the camera, takes the level straight
// from the profile instead of getLevel(), and uses kPlayerSlot as the car's number.
void adminRace::createCarPlayer(int i, int j) {
    const AssetRef* ref = entry(carsPlayer, Data::carPlayer);
    Transform* start = starts[static_cast<std::size_t>(i)];
    if (!ref || !start || !assets) {
        log::error("race: the player's car " + std::to_string(Data::carPlayer) + " has no model or start point");
        return;
    }
    assets->instantiateAsync(*ref, start->position(), start->rotation(),
                             [this, alive = std::weak_ptr<bool>(alive_), j, ref = *ref](GameObject* object) {
                                 if (auto live = alive.lock(); !live || !*live) return;
                                 CarVariables* car = object ? object->getComponent<CarVariables>() : nullptr;
                                 if (!car) {
                                     log::error("race: car model " + ref + " did not load");
                                     return;
                                 }
                                 cars.push_back(car);
                                 player = car;
                                 if (car->cameraPoint) {
                                     // Moves the camera point back by the chosen distance and up
                                     // by half of it, in the car's own axes: a distance of 4 gives
                                     // 2 up and 4 back along z.
                                     const float d = static_cast<float>(distance);
                                     const Vec3 p = car->cameraPoint->localPosition();
                                     car->cameraPoint->setPosition(
                                         object->transform().transformPoint(Vec3(p.x, p.y + 0.5f * d, p.z - d)));
                                 }
                                 car->level = static_cast<float>(Data::levelPlayer);
                                 if (mainCamera) {
                                     mainCamera->point = car->cameraPoint;
                                     mainCamera->target = car->cameraTarget;
                                     // Behind the player's own car from its first frame on.
                                     mainCamera->followed = object->getComponent<Rigidbody>();
                                     // Comes after point, target and followed are set, so that the
                                     // jump uses the new car's values.
                                     mainCamera->snap();
                                 }
                                 scene::setActive(panelStart, false);
                                 car->target = points.size() > static_cast<std::size_t>(j) ? points[static_cast<std::size_t>(j)] : nullptr;
                                 car->checkPoint = checkPoint;
                                 car->number = Data::kPlayerSlot;
                                 if (name && car->name) car->name->text = Data::name;
                                 carsRuning.push_back(car);
                                 startRoutine(go());
                             });
}

// Drawn anew for each computer car, so rivals in one race can differ. The player's level or one
// below is shifted by the whole part of the difficulty and held to 1 through 10: level 5 with
// difficulty 1.7 gives 5 or 6, and a difficulty of -0.5 shifts nothing.
int adminRace::getLevel() {
    int r = world().random().range(Data::levelPlayer - 1, Data::levelPlayer);
    r += static_cast<int>(std::trunc(Data::dificulty));
    if (r <= 0) r = 1;
    if (r >= 10) r = 10;
    return r;
}

// Here i picks the body from the list for gender g and j is the car number the sprite is stored
// under. Any g other than "m" uses the female list. A bad index leaves the stored sprite
// unchanged.
void adminRace::loadImgB(int i, int j, const std::string& g) {
    const AssetRef* ref = entry(g == "m" ? bodiesM : bodiesF, i);
    if (!ref || !assets || j < 0 || j >= static_cast<int>(bodyWinSp.size())) return;
    assets->loadSprite(*ref, [this, alive = std::weak_ptr<bool>(alive_), j](SpriteRef sprite) {
        if (auto live = alive.lock(); live && *live) bodyWinSp[static_cast<std::size_t>(j)] = std::move(sprite);
    });
}

// Same scheme as loadImgB(), for heads.
void adminRace::loadImgH(int i, int j, const std::string& g) {
    const AssetRef* ref = entry(g == "m" ? headsM : headsF, i);
    if (!ref || !assets || j < 0 || j >= static_cast<int>(headWinSp.size())) return;
    assets->loadSprite(*ref, [this, alive = std::weak_ptr<bool>(alive_), j](SpriteRef sprite) {
        if (auto live = alive.lock(); live && *live) headWinSp[static_cast<std::size_t>(j)] = std::move(sprite);
    });
}

// Chooses who drives: the player's car gets its steering only without autopilot. With autopilot it
// takes the same branch as the rivals and is driven by its CarAI, if it has one.
void adminRace::startCar(CarVariables* car) {
    car->setEnabled(true);
    car->StartCar();
    if (car == player && !autopilot) {
        if (auto* steering = car->gameObject().getComponent<CarController>()) steering->setEnabled(true);
    } else if (auto* driver = car->gameObject().getComponent<CarAI>()) {
        driver->setEnabled(true);
    }
}

// Releases the field once there is a car for each start. Setting ready before the wait keeps a
// second call from starting the cars again; the same flag later tells loadMenu() whether leaving
// is allowed.
Routine adminRace::go() {
    if (carsRuning.size() != starts.size() || ready) co_return;
    ready = true;
    co_await wait(kStartDelay);
    // Loops over a copy, so a change to carsRuning while the cars start cannot invalidate the
    // iteration.
    for (CarVariables* car : std::vector<CarVariables*>(carsRuning)) startCar(car);
    scene::setActive(panelControls, true);
    if (!hasFirst()) scene::setActive(panelTutorial1, true);
    if (music) music->PlayMusic();
}

}  // namespace dh
