// Low-poly car meshes built from the car's look: a painted lower body, a glass cabin, dark trim
// (bumpers, spoiler, bars), one wheel, and the effect shapes (flame, burst, stun stars).
// Car frame: origin on the ground under the car's centre, +z forward, +x right, +y up.
#pragma once

#include "content/cars/car_design.h"
#include "engine/render_model/mesh.h"

namespace dh {

struct CarMeshes {
    MeshRef body;   // paint; turns black when the car is wrecked
    MeshRef cabin;  // glass (buggies: none, their cage is trim)
    MeshRef trim;
    MeshRef wheel;  // one wheel, axle along x through the origin
    MeshRef flame;  // a cone pointing backward (-z) from the origin, 1 m long
    MeshRef burst;  // explosion: a spiky ball of radius 1
    MeshRef stars;  // stun: a ring of small stars, radius 0.6
};

// Where things sit on a car of this look, in the car frame.
struct CarLayout {
    float length, width;
    float bodyTop;                 // height of the lower body's top
    float roof;                    // highest point of the car
    Vec3 wheels[4];                // wheel centres at rest: front left, front right, rear left, rear right
    float wheelRadius, wheelWidth;
    Vec3 bodyCenter, bodySize;     // the solid box of the body (its collider)
};

CarLayout carLayout(const CarLook& look);
CarMeshes buildCarMeshes(const CarLook& look);

// Appends a six-faced solid from its 8 corners (bottom 0..3 then top 4..7, each ring
// left-rear, right-rear, right-front, left-front) with flat faces facing outward.
void addHexahedron(Mesh& mesh, const Vec3 (&corners)[8]);
void addBox(Mesh& mesh, const Vec3& center, const Vec3& size);

}  // namespace dh
