/*
 * Makes single-primitive meshes: each function fills a MeshBuilder of its own, so no geometry
 * carries over between calls, and builds it under a fixed name.
 */
#include "content/mesh_shapes.h"

#include "content/mesh_builder.h"

namespace dh {

MeshRef makeBox(const Vec3& size) {
    MeshBuilder b;
    b.box(size);
    return b.build("box");
}

MeshRef makeCylinder(float radius, float height, int segments) {
    MeshBuilder b;
    b.cylinder(radius, height, segments);
    return b.build("cylinder");
}

MeshRef makeCapsule(float radius, float height, int segments) {
    MeshBuilder b;
    b.capsule(radius, height, segments);
    return b.build("capsule");
}

MeshRef makeWedge(const Vec3& size) {
    MeshBuilder b;
    b.wedge(size);
    return b.build("wedge");
}

MeshRef makeCone(float radius, float height, int segments) {
    MeshBuilder b;
    b.cone(radius, height, segments);
    return b.build("cone");
}

MeshRef makePlane(const Vec2& size, const Vec2& tiles) {
    MeshBuilder b;
    // size.y is the extent along Z: size (10, 4) gives corners at x = -5 and 5, z = -2 and 2.
    const float x = size.x * 0.5f, z = size.y * 0.5f;
    b.quad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, kUp, {0, 0}, tiles);
    return b.build("plane");
}

}  // namespace dh
