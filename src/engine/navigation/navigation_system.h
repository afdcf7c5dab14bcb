// The navigation mesh of the current scene. It is baked when a scene has been built, from the
// triangles of its colliders: walkable ones (Collider::walkable) are floor, other static solid
// boxes and meshes are walls. Colliders on rigid bodies and triggers are left out.
// Tests and tools that build objects without a scene load call bake() themselves. With a
// NavMeshCache in the world, a mesh baked before is read from its file instead.
#pragma once

#include "engine/engine_system.h"
#include "engine/navigation/nav_mesh.h"

namespace dh {

class World;

class NavigationSystem : public EngineSystem {
public:
    explicit NavigationSystem(World& world) : world_(world) {}

    // Adds the system to the world once; returns it.
    static NavigationSystem& install(World& world);
    static NavigationSystem* of(World& world);

    // Bakes from the active colliders now in the world. False when nothing is walkable.
    bool bake();
    NavMesh& mesh() { return mesh_; }
    NavMesh::Settings settings;  // used by the next bake

    void sceneUnloading() override { mesh_.clear(); }
    void sceneLoaded() override { bake(); }

private:
    World& world_;
    NavMesh mesh_;
};

}  // namespace dh
