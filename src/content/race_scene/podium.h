// The podium beside the track: a stepped stand, the male and the female character (each with
// every body and head item as a hidden part, dressed by Inventory, and an Animator for the dance),
// the spot where the player's car model is shown, and the camera's podium view.
#pragma once

#include "engine/math.h"

namespace dh {

class World;
class adminRace;

// Builds the podium at `at`, facing `heading` (degrees), and binds PointWin, TargetWin,
// positionCarWin, pjMale, pjFemale and inventory.
void buildPodium(World& world, adminRace& race, const Vec3& at, float heading);

inline constexpr int kPodiumBodies = 26;
inline constexpr int kPodiumHeads = 30;

}  // namespace dh
