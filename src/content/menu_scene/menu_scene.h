// The menu scene "Menu": the profile object, the podium with the player's character and the car
// place, the follow camera and its five views, the loot box and bag models, the canvas with every
// menu panel bound to the menu controller MainMenu, and the asset loader MainLoader. Every scene
// object is named after the field that holds it, so automation reaches it by that name.
//
// Needs in the world: the asset-loading system with the car models and the character portraits
// registered, GameServices and an HTTP client for the start-up; without them the scene builds
// and waits on its loading screen.
#pragma once

#include <memory>

namespace dh {

class World;
class AssetCatalog;
struct SoundClips;
struct MusicClips;

inline constexpr const char* kMenuScene = "Menu";

struct MenuSceneContent {
    std::shared_ptr<const SoundClips> sounds;  // click and coins; none: silent
    AssetCatalog* catalog = nullptr;  // car and track pictures; none: the pictures stay empty
    std::shared_ptr<const MusicClips> music;  // the menu music; none: silent
};

void registerMenuScene(World& world, const MenuSceneContent& content);

// Builds the menu scene into the world now (the scene builder calls it).
void buildMenuScene(World& world, const MenuSceneContent& content);

}  // namespace dh
