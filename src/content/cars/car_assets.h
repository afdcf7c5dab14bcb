// The car assets: for every car number a drivable race car (as a computer car and as the
// player's car) and a display model for the podium and the garage, registered with the asset
// catalog under the references the race scene lists.
//
// Race car object tree (root tagged "Car", the car state and both drivers on it, drivers disabled):
//   body, cabin, trim        meshes (body paint turns black when wrecked)
//   wheels/wheel0..3         spinning wheel visuals (front left, front right, rear left, rear right)
//   hitbox                   tagged "shot", the hit box the missiles and the computer drivers look for
//   rayOrigin1, rayOrigin2   front ray origin (drivers' rays), under-body floor probe origin
//   cameraPoint, cameraTarget
//   missileSpawner (local +x points forward: missiles fly along their own x), oilSpawner
//   explosion, turbo1, turbo2, stuned   effects, hidden
//   label                    the name over the car
#pragma once

#include <string>

#include "content/cars/car_design.h"
#include "engine/assets/asset_catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/world.h"

namespace dh {

// Sounds the cars play; the sound content fills them. Missing clips are silent.
struct CarSounds {
    AudioClipRef motor, boost, turboShort, turboLong, landing, crash, explosion, squeal;
};

struct SoundClips;
// The cars' sounds from the game's synthesized effects: the engine loop, crash, explosion and
// squeal as they are; the boost takes the pickup chime, both turbos the missile's rush and the
// landing the crash.
CarSounds carSounds(const SoundClips& clips);

// What the cars are given from other content: their sounds and the objects their powers create.
struct CarAssetHooks {
    CarSounds sounds;
    Template missile;  // created by a missile power
    Template oil;      // created by an oil power
};

// References, as the race scene lists them (carsAI, carsPlayer, carsM) and the garage loads them.
AssetRef carAiRef(int number);      // "car/ai/N"
AssetRef carPlayerRef(int number);  // "car/player/N"
AssetRef carModelRef(int number);   // "car/model/N"

// Registers all 3 x 23 car templates.
void registerCarAssets(AssetCatalog& catalog, const CarAssetHooks& hooks = {});

Template raceCarTemplate(int number, bool player, const CarAssetHooks& hooks = {});
Template carModelTemplate(int number);

}  // namespace dh
