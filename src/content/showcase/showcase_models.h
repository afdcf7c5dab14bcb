// The showcase's procedural pieces: a low-poly car facing +Z (wheels on y = 0), trees, rocks,
// traffic cones, and the ground and road textures.
#pragma once

#include "engine/assets/sprite.h"
#include "engine/math.h"
#include "engine/render_model/material.h"
#include "engine/render_model/mesh.h"

namespace dh {

class World;
class GameObject;

// Car body colour; the rest (glass, tyres, lights) is fixed.
GameObject* buildShowcaseCar(World& world, const Vec4& paint, GameObject* parent = nullptr);
GameObject* buildTree(World& world, float height, GameObject* parent = nullptr);
GameObject* buildRock(World& world, float size, GameObject* parent = nullptr);
GameObject* buildTrafficCone(World& world, GameObject* parent = nullptr);

// Tiling textures: mottled grass, and asphalt with edge lines and a dashed centre line (u across
// the road, v along it; one dash per tile).
SpriteRef makeGrassSprite();
SpriteRef makeRoadSprite();

// A renderer child named `name` with mesh and material.
GameObject* addMeshChild(World& world, GameObject* parent, const char* name, const MeshRef& mesh,
                         const MaterialRef& material);

}  // namespace dh
