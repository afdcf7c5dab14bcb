// The track objects as a scene author makes them: procedural models with their components bound,
// and the builder that stands them on a laid-out track.
//
// Templates (object trees; every one is cheap to instantiate, meshes and materials are shared):
//   pickup    tagged "hit": capsule trigger, Loot, Candidates; "visual": its shadow and a turning,
//             floating crate with a glowing core
//   Missile   kinematic body with a capsule trigger along x, missile; body, "tail" (flame and
//             smoke trail), "explosion" (hidden: fireball and smoke)
//   Oil       trigger box on the trigger layer, oil; the slick decal and "smoke" (hidden)
//   zombie    three looks; tagged "hit": capsule trigger, NavAgent, Animator, Candidates, zombie;
//             "visual" with swinging legs and reaching arms
//   blood, takeLoot   short effects that remove themselves (destroy)
#pragma once

#include <memory>
#include <vector>

#include "content/cars/car_assets.h"
#include "engine/world.h"

namespace dh {

struct SoundClips;
struct TrackLayout;
class GameObject;

// Sounds may be missing (nullptr): the objects are silent then.
using SoundsRef = std::shared_ptr<const SoundClips>;

Template pickupTemplate(const SoundsRef& sounds);
Template missileTemplate(const SoundsRef& sounds);
Template oilTemplate(const SoundsRef& sounds);
std::vector<Template> zombieTemplates(const SoundsRef& sounds);
Template bloodTemplate();
Template takeLootTemplate();

// The cars' sounds and the templates of their missile and oil powers.
CarAssetHooks raceCarHooks(const SoundsRef& sounds);

// Speed pads, ramps a car can jump, ramp markers, pickups, zombie spawners and their activation
// triggers of `layout.items`, under a new object "TrackObjects" of `parent`.
GameObject* buildTrackObjects(World& world, GameObject* parent, const TrackLayout& layout, const SoundsRef& sounds);

}  // namespace dh
