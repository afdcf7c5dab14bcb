/*
 * Defines the profile's class-wide fields and the hooks that choose the one live instance and fit
 * the frame rate and resolution to the device. The fields belong to no instance, so what one menu
 * scene stores is there for the next. Two places hold their starting values, the definitions and
 * resetClassFields, and these must agree. A clean slate therefore needs both edited whenever a
 * field is added.
 */
#include "profile/data.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "profile/game_services.h"
#include "services/log.h"

namespace dh {

Data* Data::data = nullptr;
std::string Data::user;
std::string Data::name;
std::string Data::gender;
int Data::head = 0;
int Data::body = 0;
Data::IntList Data::heads;
Data::IntList Data::bodies;

int Data::money = 0;
int Data::boxes1 = 0;
int Data::boxes2 = 0;
int Data::bags = 0;
Data::IntList Data::cars;
Data::IntList Data::carsFragments;

int Data::season = 1;
int Data::players = 0;
float Data::seasonTime = 0.0f;
Data::IntList Data::seasonTracks;
int Data::seasonPlayer = 0;
Data::IntList Data::board;
float Data::average1 = 0.0f;
float Data::average2 = 0.0f;
int Data::rate = 0;
std::string Data::newPlayer;

std::string Data::rivalsStr;
std::vector<std::string> Data::rivals;
std::array<std::string, Data::kSlots> Data::rivalsNames;
std::array<std::string, Data::kSlots> Data::rivalsGender;
std::array<int, Data::kSlots> Data::rivalsHeads{};
std::array<int, Data::kSlots> Data::rivalsBodies{};
std::array<float, Data::kSlots> Data::rivalsAverage1{};
std::array<float, Data::kSlots> Data::rivalsAverage2{};
std::array<int, Data::kSlots> Data::rivalsSeason{};
std::vector<std::shared_ptr<Data::IntList>> Data::rivalsBoard;

std::array<std::string, Data::kSlots> Data::namesR;
std::array<std::string, Data::kSlots> Data::gendersR;
std::array<int, Data::kSlots> Data::bodiesR{};
std::array<int, Data::kSlots> Data::headsR{};

int Data::level = 0;
int Data::carPlayer = 0;
int Data::levelPlayer = 0;
bool Data::bonus = false;
float Data::dificulty = 0.0f;

bool Data::initialized = false;
bool Data::restart = false;
int Data::trys = 0;
int Data::trysName = 0;
bool Data::top = false;
int Data::firstRate = 5;
std::string Data::mod = "no";
int Data::frames = 60;
float Data::resolutionScale = 1.0f;
std::string Data::nameTuto;
std::string Data::genderTuto;

void Data::resetClassFields() {
    // Only forgets the instance; the component itself is not destroyed here.
    data = nullptr;
    user.clear();
    name.clear();
    gender.clear();
    head = body = 0;
    heads.clear();
    bodies.clear();
    money = boxes1 = boxes2 = bags = 0;
    cars.clear();
    carsFragments.clear();
    season = 1;
    players = 0;
    seasonTime = 0.0f;
    seasonTracks.clear();
    seasonPlayer = 0;
    // Emptied in place, so the ownerless pointer that fillPlayerSlot puts in rivalsBoard still
    // points at a valid list.
    board.clear();
    average1 = average2 = 0.0f;
    rate = 0;
    newPlayer.clear();
    rivalsStr.clear();
    rivals.clear();
    rivalsNames = {};
    rivalsGender = {};
    rivalsHeads = {};
    rivalsBodies = {};
    rivalsAverage1 = {};
    rivalsAverage2 = {};
    rivalsSeason = {};
    rivalsBoard.clear();
    namesR = {};
    gendersR = {};
    bodiesR = {};
    headsR = {};
    level = carPlayer = levelPlayer = 0;
    bonus = false;
    dificulty = 0.0f;
    initialized = restart = top = false;
    trys = trysName = 0;
    firstRate = 5;
    mod = "no";
    frames = 60;
    resolutionScale = 1.0f;
    nameTuto.clear();
    genderTuto.clear();
}

void Data::awake() {
    // The menu scene carries a profile object and is loaded again after every race.
    if (data && data != this) {
        world().destroy(&gameObject());
        // Leaving before the set-up below matters: a second copy would otherwise clear
        // initialized, and startData would run the whole chain again instead of reading just the
        // rivals.
        return;
    }
    GameServices* services = GameServices::of(world());
    if (!services) log::error("profile: created without game services; no device, settings or server");

    // Without services the memory counts as 0, which selects the lowest tier below.
    const int memoryMb = services ? services->device().systemMemoryMb() : 0;
    frames = 60;
    // Both limits are exclusive: 3072 MB gives 30 frames at 0.5, 4096 MB gives 60 at 0.6, and 6144
    // MB gives 60 at 0.8.
    if (memoryMb > 3072) {
        resolutionScale = memoryMb > 5120 ? 0.8f : 0.6f;
    } else {
        frames = 30;
        resolutionScale = 0.5f;
    }
    data = this;
    dificulty = static_cast<float>(world().random().range(-1, 2));
    world().dontDestroyOnLoad(&gameObject());
    user = services ? services->device().deviceId() : std::string();
    restart = false;
    readyInit = 0;
    initialized = false;
    newPlayer.clear();
    nameTuto.clear();
    genderTuto.clear();
    season = 1;
}

void Data::start() {
    firstRate = 5;
    mod = "no";
    // ReadTops returns at once while this is true, so clearing it makes the next call fetch the
    // table.
    top = false;
}

// Answer handlers hold a weak pointer to the flag and also test its value, so clearing it here
// stops them from this hook on, even while the component's memory still exists.
void Data::onDestroy() {
    *alive_ = false;
    // A second copy that is destroyed must not clear the pointer to the live profile.
    if (data == this) data = nullptr;
}

// The empty test has to come first, since front() on an empty vector is undefined.
bool Data::noRivals() { return rivals.empty() || rivals.front() == "na"; }

// Places 3 and up earn nothing. For example, place 1 with 500 coins and no season boxes ends at
// 15500 coins and one box once endSeason has added the reward.
Data::Reward Data::seasonReward(int n) {
    switch (n) {
        case 0: return {20000, 2};
        case 1: return {15000, 1};
        case 2: return {10000, 0};
        default: return {};
    }
}

}  // namespace dh
