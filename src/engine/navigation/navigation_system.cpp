/*
 * Gathers the world triangles of the static solid colliders into one list with a walkable flag per
 * triangle, then hands it to the world's mesh cache if there is one, else straight to the mesh.
 */
#include "engine/navigation/navigation_system.h"

#include "engine/navigation/nav_mesh_cache.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"

namespace dh {

NavigationSystem& NavigationSystem::install(World& world) {
    if (NavigationSystem* s = of(world)) return *s;
    return *world.addSystem<NavigationSystem>(world);
}

NavigationSystem* NavigationSystem::of(World& world) { return world.system<NavigationSystem>(); }

bool NavigationSystem::bake() {
    NavMesh::Input input;
    bool anyWalkable = false;
    world_.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& comp : o.components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->enabled() || c->isTrigger()) continue;
            if (o.getComponentInParent<Rigidbody>()) continue;  // moves: not part of the ground
            c->appendWorldTriangles(input.vertices, input.indices);
            // resize fills only the new entries, so earlier colliders keep their flags: after 12
            // triangles, a box adding 12 more sets entries 12 to 23.
            input.walkable.resize(input.indices.size() / 3, c->walkable());
            anyWalkable = anyWalkable || c->walkable();
        }
    });
    // Without a floor the old mesh goes too, so no path follows ground that has gone.
    if (!anyWalkable) {
        mesh_.clear();
        return false;
    }
    if (NavMeshCache* cache = world_.system<NavMeshCache>()) return cache->bake(mesh_, input, settings);
    return mesh_.bake(input, settings);
}

}  // namespace dh
