// A strip extruded along a centre line: roads, curbs, lane markings. Its sides are level across
// the line (no banking); the strip follows the points' heights.
#pragma once

#include <vector>

#include "engine/render_model/mesh.h"

namespace dh {

struct RibbonOptions {
    float width = 8.0f;          // metres across
    float thickness = 0.0f;      // > 0 adds side walls and a bottom (a slab), metres down from the top
    float metresPerTile = 8.0f;  // texture repeats along the strip (v); across it u runs 0..1
    bool closed = false;         // joins the last point back to the first (a circuit)
};

// Points in world order; fewer than two points (or two equal ones) give an empty mesh. Right
// (u = 1) is to the right of the direction of travel.
MeshRef makeRibbon(const std::vector<Vec3>& centreLine, const RibbonOptions& options = {});

}  // namespace dh
