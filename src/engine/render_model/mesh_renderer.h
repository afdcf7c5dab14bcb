// Draws a mesh with a material at its object's transform. Drawn while the component is enabled
// and its object active; a null mesh or material draws nothing.
#pragma once

#include "engine/component.h"
#include "engine/render_model/material.h"
#include "engine/render_model/mesh.h"

namespace dh {

class MeshRenderer : public Component {
public:
    MeshRef mesh;
    MaterialRef material;
    // Taps on 3D objects test against the mesh bounds; off for effects that should not catch them.
    bool tappable = true;

    // Bounds corners in world space are the local bounds through localToWorldMatrix().
    bool visible() const { return mesh && material && isActiveAndEnabled(); }
};

}  // namespace dh
