// Builds procedural meshes: triangles and quads with flat or given normals, and whole primitives
// placed by a matrix, so a model can be made of several shapes in one mesh. Faces are wound the
// way the renderer culls (clockwise seen from the front); callers give the outward normal and the
// builder orders the corners to match.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/render_model/mesh.h"

namespace dh {

class MeshBuilder {
public:
    // Corners in any order around the face; `outward` picks which side is the front.
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward, const Vec2& uva = Vec2(0, 0),
                  const Vec2& uvb = Vec2(1, 0), const Vec2& uvc = Vec2(1, 1));
    // Corners in order around the quad (either direction).
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
              const Vec2& uvMin = Vec2(0, 0), const Vec2& uvMax = Vec2(1, 1));
    // A triangle with a normal per corner (smooth shading); the front is the side the normals face.
    void smoothTriangle(const Vertex& a, const Vertex& b, const Vertex& c);

    // Primitives, centred on the origin of `place` (see mesh_shapes.h for their shapes).
    void box(const Vec3& size, const Mat4& place = Mat4(1.0f));
    void cylinder(float radius, float height, int segments, const Mat4& place = Mat4(1.0f));
    void capsule(float radius, float height, int segments, const Mat4& place = Mat4(1.0f));
    void wedge(const Vec3& size, const Mat4& place = Mat4(1.0f));
    void cone(float radius, float height, int segments, const Mat4& place = Mat4(1.0f));
    void append(const Mesh& mesh, const Mat4& place = Mat4(1.0f));

    bool empty() const { return mesh_.indices.empty(); }
    // The finished mesh with its bounds; the builder is empty afterwards.
    MeshRef build(const std::string& name);
    // For what is only ever looked at (roadside scenery: no collider, nothing reads its
    // triangles): without a display only its name and bounds are kept (taps test bounds).
    MeshRef buildScenery(const std::string& name);
    // Whether this run draws; set once at start-up.
    static void setDrawing(bool on);

private:
    Mesh mesh_;
};

}  // namespace dh
